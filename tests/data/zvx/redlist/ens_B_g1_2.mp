Redlist ensemble fixture: scenario B, climate model g1, replicate 2: 2000 individuals
P,0,0,p.KCH
Migration
Pop. ALL
2000 0 0 0
2000 0 0 0
Pop. 1
2000 0 0 0
2000 0 0 0
Occupancy
