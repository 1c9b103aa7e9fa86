Redlist fixture: viability results of 20 replications over 15 years, step 1
Grid 1 km
P,0,0,p.KCH
Migration
FALSE
1 (pop mgmnt)
0 1 1 1 1 1 1 0 0 5 0.0000 1 1 0 0 0 0 0.0000 0 0 0 0
10.0
1000.0
1
Simulation results 1/2/2026 09:00:00
20 replications
 Mean  StDev Min Max
Pop. ALL
380 0 0 0
360 0 0 0
340 0 0 0
320 0 0 0
300 0 0 0
280 0 0 0
260 0 0 0
240 0 0 0
220 0 0 0
200 0 0 0
180 0 0 0
160 0 0 0
140 0 0 0
120 0 0 0
100 0 0 0
Pop. 1
380 0 0 0
360 0 0 0
340 0 0 0
320 0 0 0
300 0 0 0
280 0 0 0
260 0 0 0
240 0 0 0
220 0 0 0
200 0 0 0
180 0 0 0
160 0 0 0
140 0 0 0
120 0 0 0
100 0 0 0
Occupancy
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
1 0 1 1
Local Occupancy
15 0 15 15
Min.  Max.  Ter.
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
0 400 0
Time to cross
0 0
0 0
0 0
0 0
0 0
0 0
0 0
0 0
0 0
0 0
0 0
0 0
0 0
1 0
0 0
Final stage abundances
10 0 10 10
-End of file-
