Viability results written by hand: four replications, five time steps, a step of two
A,0,0,a.KCH
B,0,10,b.KCH
Migration
FALSE
1 (pop mgmnt)
0 1 1 1 1 1 1 0 0 5 0.0000 1 1 0 0 0 0 0.0000 0 0 0 0
10.0
100.0
2
Simulation results 1/2/2026 09:00:00
4 replications
 Mean  StDev Min Max
Pop. ALL
50 0 0 0
40 0 0 0
30 0 0 0
20 0 0 0
10 0 0 0
Pop. 1
30 0 0 0
20 0 0 0
20 0 0 0
10 0 0 0
10 0 0 0
Pop. 2
20 0 0 0
20 0 0 0
10 0 0 0
10 0 0 0
0 0 0 0
Occupancy
2 0 2 2
1.75 0.5 1 2
1.5 0.5774 1 2
1.25 0.5 1 2
0.75 0.5 0 1
Local Occupancy
4.5 0.5774 4 5
3.25 0.9574 2 4
Min.  Max.  Ter.
0 60 0
5 90 8
12 120 30
20 150 55
Time to cross
1 0
1 1
0 1
Final stage abundances
10 0 10 10
-End of file-
