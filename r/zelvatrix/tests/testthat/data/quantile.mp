Quantile edges: a tie at y = 10, one patch alone, then nobody
Grid 2 km
A,0,0,a.KCH
B,5,10,b.KCH
C,7,10,c.KCH
D,0,20,d.KCH
E,3,40,e.KCH
Migration
Pop. ALL
16 0 0 0
5 0 0 0
0 0 0 0
Pop. 1
4 0 0 0
0 0 0 0
0 0 0 0
Pop. 2
6 0 0 0
0 0 0 0
0 0 0 0
Pop. 3
2 0 0 0
0 0 0 0
0 0 0 0
Pop. 4
4 0 0 0
0 0 0 0
0 0 0 0
Pop. 5
0 0 0 0
5 0 0 0
0 0 0 0
Occupancy
