Partition fixture: the north patch moves 20 map units north in one year
Grid 1 km
S,0,0,s.KCH
N1,0,100,n1.KCH
N2,0,120,n2.KCH
Migration
Pop. ALL
20 0 0 0
20 0 0 0
Pop. 1
10 0 0 0
10 0 0 0
Pop. 2
10 0 0 0
0 0 0 0
Pop. 3
0 0 0 0
10 0 0 0
Occupancy
