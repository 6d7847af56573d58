set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'times'
set xlabel 'matrix order'
set ylabel 'time (log scale): median, bar from least to most'
set logscale y
set grid xtics ytics mytics
set pointsize 1.5
set errorbars 1.5
$S1 << EOD
10 1 1 1
11 26 26 26
12 3 3 3
13 16 16 16
14 37 37 37
15 57 57 57
16 144 144 144
17 567 567 567
EOD
$S2 << EOD
10 1 1 1
11 5 1 5
12 10 2 15
13 8 6 13
14 30 20 42
15 65 61 78
16 160 128 174
17 310 293 350
18 629 605 653
EOD
set yrange [0.625:1600]
set ytics ("1 ms" 1, "2 ms" 2, "5 ms" 5, "10 ms" 10, "20 ms" 20, "50 ms" 50, "100 ms" 100, "200 ms" 200, "500 ms" 500, "1 s" 1000, "2 s" 2000, "5 s" 5000, "10 s" 10000, "20 s" 20000, "30 s" 30000, "1 min" 60000, "2 min" 120000, "5 min" 300000, "10 min" 600000, "20 min" 1200000, "30 min" 1800000, "1 h" 3600000, "2 h" 7200000, "5 h" 18000000, "12 h" 43200000, "1 d" 86400000, "2 d" 172800000, "5 d" 432000000, "10 d" 864000000, "20 d" 1728000000, "50 d" 4320000000, "100 d" 8640000000)
set xrange [9.5:18.5]
set xtics 1
set key outside right top vertical Left reverse box
plot $S1 using ($1-0.03):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#0072B2" pointtype 7 title 'this-machine-a PLIM', \
     $S2 using ($1+0.03):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#D55E00" pointtype 5 title 'this-machine-b PLIM'
