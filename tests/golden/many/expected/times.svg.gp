set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'times'
set xlabel 'matrix order'
set ylabel 'time (log scale): median, bar from least to most'
set logscale y
set grid xtics ytics mytics
set pointsize 1.5
set errorbars 1.5
$S1 << EOD
22 1000 990 1010
23 2000 1980 2020
24 4000 3960 4040
25 8000 7920 8080
EOD
$S2 << EOD
22 3000 2970 3030
23 6000 5940 6060
24 12000 11880 12120
25 24000 23760 24240
EOD
$S3 << EOD
22 1700 1683 1717
23 3400 3366 3434
24 6800 6732 6868
25 13600 13464 13736
EOD
$S4 << EOD
22 5100 5049 5151
23 10200 10098 10302
24 20400 20196 20604
25 40800 40392 41208
EOD
$S5 << EOD
22 1400 1386 1414
23 2800 2772 2828
24 5600 5544 5656
25 11200 11088 11312
EOD
$S6 << EOD
22 4200 4158 4242
23 8400 8316 8484
24 16800 16632 16968
25 33600 33264 33936
EOD
$S7 << EOD
22 1100 1089 1111
23 2200 2178 2222
24 4400 4356 4444
25 8800 8712 8888
EOD
$S8 << EOD
22 3300 3267 3333
23 6600 6534 6666
24 13200 13068 13332
25 26400 26136 26664
EOD
$S9 << EOD
22 1800 1782 1818
23 3600 3564 3636
24 7200 7128 7272
25 14400 14256 14544
EOD
$S10 << EOD
22 5400 5346 5454
23 10800 10692 10908
24 21600 21384 21816
25 43200 42768 43632
EOD
$S11 << EOD
22 1500 1485 1515
23 3000 2970 3030
24 6000 5940 6060
25 12000 11880 12120
EOD
$S12 << EOD
22 4500 4455 4545
23 9000 8910 9090
24 18000 17820 18180
25 36000 35640 36360
EOD
$S13 << EOD
22 1200 1188 1212
23 2400 2376 2424
24 4800 4752 4848
25 9600 9504 9696
EOD
$S14 << EOD
22 3600 3564 3636
23 7200 7128 7272
24 14400 14256 14544
25 28800 28512 29088
EOD
$S15 << EOD
22 1900 1881 1919
23 3800 3762 3838
24 7600 7524 7676
25 15200 15048 15352
EOD
$S16 << EOD
22 5700 5643 5757
23 11400 11286 11514
24 22800 22572 23028
25 45600 45144 46056
EOD
$S17 << EOD
22 1600 1584 1616
23 3200 3168 3232
24 6400 6336 6464
25 12800 12672 12928
EOD
$S18 << EOD
22 4800 4752 4848
23 9600 9504 9696
24 19200 19008 19392
25 38400 38016 38784
EOD
$S19 << EOD
22 1300 1287 1313
23 2600 2574 2626
24 5200 5148 5252
25 10400 10296 10504
EOD
$S20 << EOD
22 3900 3861 3939
23 7800 7722 7878
24 15600 15444 15756
25 31200 30888 31512
EOD
$S21 << EOD
22 1000 990 1010
23 2000 1980 2020
24 4000 3960 4040
25 8000 7920 8080
EOD
$S22 << EOD
22 3000 2970 3030
23 6000 5940 6060
24 12000 11880 12120
25 24000 23760 24240
EOD
$S23 << EOD
22 1700 1683 1717
23 3400 3366 3434
24 6800 6732 6868
25 13600 13464 13736
EOD
$S24 << EOD
22 5100 5049 5151
23 10200 10098 10302
24 20400 20196 20604
25 40800 40392 41208
EOD
set yrange [312.5:96000]
set ytics ("1 ms" 1, "2 ms" 2, "5 ms" 5, "10 ms" 10, "20 ms" 20, "50 ms" 50, "100 ms" 100, "200 ms" 200, "500 ms" 500, "1 s" 1000, "2 s" 2000, "5 s" 5000, "10 s" 10000, "20 s" 20000, "30 s" 30000, "1 min" 60000, "2 min" 120000, "5 min" 300000, "10 min" 600000, "20 min" 1200000, "30 min" 1800000, "1 h" 3600000, "2 h" 7200000, "5 h" 18000000, "12 h" 43200000, "1 d" 86400000, "2 d" 172800000, "5 d" 432000000, "10 d" 864000000, "20 d" 1728000000, "50 d" 4320000000, "100 d" 8640000000)
set xrange [21.5:25.5]
set xtics 1
set key outside right top vertical Left reverse box
plot $S1 using ($1-0.3):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#0072B2" pointtype 7 title 'm01 PLIM', \
     $S2 using ($1-0.2739130435):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#D55E00" pointtype 5 title 'm01 Laplace', \
     $S3 using ($1-0.247826087):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#009E73" pointtype 9 title 'm02 PLIM', \
     $S4 using ($1-0.2217391304):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#CC79A7" pointtype 13 title 'm02 Laplace', \
     $S5 using ($1-0.1956521739):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#E69F00" pointtype 11 title 'm03 PLIM', \
     $S6 using ($1-0.1695652174):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#56B4E9" pointtype 6 title 'm03 Laplace', \
     $S7 using ($1-0.1434782609):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#000000" pointtype 4 title 'm04 PLIM', \
     $S8 using ($1-0.1173913043):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#999999" pointtype 8 title 'm04 Laplace', \
     $S9 using ($1-0.09130434783):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#0072B2" pointtype 12 title 'm05 PLIM', \
     $S10 using ($1-0.0652173913):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#D55E00" pointtype 10 title 'm05 Laplace', \
     $S11 using ($1-0.03913043478):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#009E73" pointtype 7 title 'm06 PLIM', \
     $S12 using ($1-0.01304347826):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#CC79A7" pointtype 5 title 'm06 Laplace', \
     $S13 using ($1+0.01304347826):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#E69F00" pointtype 9 title 'm07 PLIM', \
     $S14 using ($1+0.03913043478):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#56B4E9" pointtype 13 title 'm07 Laplace', \
     $S15 using ($1+0.0652173913):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#000000" pointtype 11 title 'm08 PLIM', \
     $S16 using ($1+0.09130434783):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#999999" pointtype 6 title 'm08 Laplace', \
     $S17 using ($1+0.1173913043):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#0072B2" pointtype 4 title 'm09 PLIM', \
     $S18 using ($1+0.1434782609):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#D55E00" pointtype 8 title 'm09 Laplace', \
     $S19 using ($1+0.1695652174):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#009E73" pointtype 12 title 'm10 PLIM', \
     $S20 using ($1+0.1956521739):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#CC79A7" pointtype 10 title 'm10 Laplace', \
     $S21 using ($1+0.2217391304):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#E69F00" pointtype 7 title 'm11 PLIM', \
     $S22 using ($1+0.247826087):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#56B4E9" pointtype 5 title 'm11 Laplace', \
     $S23 using ($1+0.2739130435):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#000000" pointtype 9 title 'm12 PLIM', \
     $S24 using ($1+0.3):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#999999" pointtype 13 title 'm12 Laplace'
