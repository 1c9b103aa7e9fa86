Patches at y = 1.7e308, -1.7e308 and 0: edge centroids at the ends of the doubles
A,0,1.7e308,10,Ceiling,1.1,50,0,0,a.KCH,0,1,
B,5,-1.7e308,10,Ceiling,1.1,50,0,0,b.KCH,0,1,
C,10,0,10,Ceiling,1.1,50,0,0,c.KCH,0,1,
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
