set terminal pngcairo size 800,500 noenhanced font ",11"
set title 'times'
set xlabel 'matrix order'
set ylabel 'time (log scale): median, bar from least to most'
set logscale y
set grid xtics ytics mytics
set pointsize 1.5
set errorbars 1.5
$S1 << EOD
22 2327 1725 2884
23 4190 3826 6275
24 8896 8045 13642
EOD
$S2 << EOD
22 1862 1380 2307
23 3352 3061 5020
24 7117 6436 10914
EOD
$S3 << EOD
22 3025 2242 3426
23 5447 5071 7483
24 11565 10614 16490
EOD
set yrange [625:32000]
set ytics ("1 ms" 1, "2 ms" 2, "5 ms" 5, "10 ms" 10, "20 ms" 20, "50 ms" 50, "100 ms" 100, "200 ms" 200, "500 ms" 500, "1 s" 1000, "2 s" 2000, "5 s" 5000, "10 s" 10000, "20 s" 20000, "30 s" 30000, "1 min" 60000, "2 min" 120000, "5 min" 300000, "10 min" 600000, "20 min" 1200000, "30 min" 1800000, "1 h" 3600000, "2 h" 7200000, "5 h" 18000000, "12 h" 43200000, "1 d" 86400000, "2 d" 172800000, "5 d" 432000000, "10 d" 864000000, "20 d" 1728000000, "50 d" 4320000000, "100 d" 8640000000)
set xrange [21.5:24.5]
set xtics 1
set key outside right top vertical Left reverse box
plot $S1 using ($1-0.06):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#0072B2" pointtype 7 title 'alpha PLIM', \
     $S2 using ($1+0):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#D55E00" pointtype 5 title 'beta PLIM', \
     $S3 using ($1+0.06):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#009E73" pointtype 9 title 'gamma PLIM'
