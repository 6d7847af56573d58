set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'times'
set xlabel 'matrix order'
set ylabel 'time (log scale): median, bar from least to most'
set logscale y
set grid xtics ytics mytics
set pointsize 1.5
set errorbars 1.5
$S1 << EOD
22 2905 2905 2905
23 7136 7136 7136
24 14941 14941 14941
25 32804 32804 32804
26 65819 65819 65819
EOD
$S2 << EOD
22 1005 990 1020
23 2000 1980 2100
24 4000 3900 4100
EOD
set yrange [62.5:960000]
set ytics ("1 ms" 1, "" 2 1, "" 5 1, "10 ms" 10, "" 20 1, "" 50 1, "100 ms" 100, "" 200 1, "" 500 1, "1 s" 1000, "" 2000 1, "" 5000 1, "10 s" 10000, "" 20000 1, "" 30000 1, "1 min" 60000, "" 120000 1, "" 300000 1, "10 min" 600000, "" 1200000 1, "" 1800000 1, "1 h" 3600000, "" 7200000 1, "" 18000000 1, "" 43200000 1, "1 d" 86400000, "" 172800000 1, "" 432000000 1, "10 d" 864000000, "" 1728000000 1, "" 4320000000 1, "100 d" 8640000000)
set xrange [21.5:26.5]
set xtics 1
set key outside right top vertical Left reverse box
plot $S1 using ($1-0.03):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#0072B2" pointtype 7 title 'one_method PLIM', \
     $S2 using ($1+0.03):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#D55E00" pointtype 5 title 'pool PLIM'
