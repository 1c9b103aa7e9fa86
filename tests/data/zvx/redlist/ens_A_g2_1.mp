Redlist ensemble fixture: scenario A, climate model g2, replicate 1: 100 individuals
P,0,0,p.KCH
Migration
Pop. ALL
100 0 0 0
100 0 0 0
Pop. 1
100 0 0 0
100 0 0 0
Occupancy
