One patch occupied a year, at y = 0, 3, 4, 9
Grid 1 km
Q1,0,0,q1.KCH
Q2,0,3,q2.KCH
Q3,0,4,q3.KCH
Q4,0,9,q4.KCH
Migration
Pop. ALL
10 0 0 0
10 0 0 0
10 0 0 0
10 0 0 0
Pop. 1
10 0 0 0
0 0 0 0
0 0 0 0
0 0 0 0
Pop. 2
0 0 0 0
10 0 0 0
0 0 0 0
0 0 0 0
Pop. 3
0 0 0 0
0 0 0 0
10 0 0 0
0 0 0 0
Pop. 4
0 0 0 0
0 0 0 0
0 0 0 0
10 0 0 0
Occupancy
