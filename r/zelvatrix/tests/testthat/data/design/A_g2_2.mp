Scenario A, climate model g2, replicate 2: the north edge at 4 x year
Grid 1 km
S1,0,0,s1.KCH
S2,4,0,s2.KCH
N1,0,4,n1.KCH
N2,0,8,n2.KCH
N3,0,12,n3.KCH
N4,0,16,n4.KCH
Migration
Pop. ALL
40 0 0 0
40 0 0 0
40 0 0 0
40 0 0 0
Pop. 1
10 0 0 0
10 0 0 0
10 0 0 0
10 0 0 0
Pop. 2
10 0 0 0
10 0 0 0
10 0 0 0
10 0 0 0
Pop. 3
20 0 0 0
0 0 0 0
0 0 0 0
0 0 0 0
Pop. 4
0 0 0 0
20 0 0 0
0 0 0 0
0 0 0 0
Pop. 5
0 0 0 0
0 0 0 0
20 0 0 0
0 0 0 0
Pop. 6
0 0 0 0
0 0 0 0
0 0 0 0
20 0 0 0
Occupancy
