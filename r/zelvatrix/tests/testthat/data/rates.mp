One patch occupied a year, 2.5 map units further north and 1 further east each year
Grid 2 km
P1,0,0.0,p1.KCH
P2,1,2.5,p2.KCH
P3,2,5.0,p3.KCH
P4,3,7.5,p4.KCH
P5,4,10.0,p5.KCH
Migration
Pop. ALL
10 0 0 0
10 0 0 0
10 0 0 0
10 0 0 0
10 0 0 0
Pop. 1
10 0 0 0
0 0 0 0
0 0 0 0
0 0 0 0
0 0 0 0
Pop. 2
0 0 0 0
10 0 0 0
0 0 0 0
0 0 0 0
0 0 0 0
Pop. 3
0 0 0 0
0 0 0 0
10 0 0 0
0 0 0 0
0 0 0 0
Pop. 4
0 0 0 0
0 0 0 0
0 0 0 0
10 0 0 0
0 0 0 0
Pop. 5
0 0 0 0
0 0 0 0
0 0 0 0
0 0 0 0
10 0 0 0
Occupancy
