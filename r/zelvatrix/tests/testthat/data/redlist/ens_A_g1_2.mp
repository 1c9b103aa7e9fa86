Redlist ensemble fixture: scenario A, climate model g1, replicate 2: 40 individuals
P,0,0,p.KCH
Migration
Pop. ALL
40 0 0 0
40 0 0 0
Pop. 1
40 0 0 0
40 0 0 0
Occupancy
