Redlist ensemble fixture: scenario B, climate model g2, replicate 1: 500 individuals
P,0,0,p.KCH
Migration
Pop. ALL
500 0 0 0
500 0 0 0
Pop. 1
500 0 0 0
500 0 0 0
Occupancy
