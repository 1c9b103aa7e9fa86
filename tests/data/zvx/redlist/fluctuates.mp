Redlist fixture: N swings tenfold while it declines
Grid 1 km
P,0,0,p.KCH
Migration
Pop. ALL
1000 0 0 0
50 0 0 0
900 0 0 0
40 0 0 0
800 0 0 0
30 0 0 0
700 0 0 0
20 0 0 0
600 0 0 0
10 0 0 0
5 0 0 0
Pop. 1
1000 0 0 0
50 0 0 0
900 0 0 0
40 0 0 0
800 0 0 0
30 0 0 0
700 0 0 0
20 0 0 0
600 0 0 0
10 0 0 0
5 0 0 0
Occupancy
