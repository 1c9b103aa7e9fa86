Redlist fixture: 49 then 50 individuals
P,0,0,p.KCH
Migration
Pop. ALL
49 0 0 0
50 0 0 0
Pop. 1
49 0 0 0
50 0 0 0
Occupancy
