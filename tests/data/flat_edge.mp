Three patches on the line y = 12.3: with share 1 the edge centroid of year 1 is (12.3 + 12.3 + 12.3) / 3 = 12.300000000000002, of year 2 (A alone) 12.3
A,0,12.3,10,Ceiling,1.1,50,0,0,a.KCH,0,1,
B,5,12.3,10,Ceiling,1.1,50,0,0,b.KCH,0,1,
C,10,12.3,10,Ceiling,1.1,50,0,0,c.KCH,0,1,
Migration
TRUE
0.1,10.0,1.0,50.0
Simulation results 1/2/2026 09:00:00
1000 replications
 Mean  StDev Min Max
Pop. ALL
30 0 0 0
10 0 0 0
Pop. 1
10 1.5 0 20
10 1.5 0 20
Pop. 2
10 1.5 0 20
0 0 0 0
Pop. 3
10 1.5 0 20
0 0 0 0
Occupancy
-End of file-
