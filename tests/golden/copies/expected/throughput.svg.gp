set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'throughput'
set xlabel 'matrix order'
set ylabel 'passes per hour (log scale): median, bar from least to most'
set logscale y
set grid xtics ytics mytics
set pointsize 1.5
set errorbars 1.5
$S1 << EOD
22 1929.77754 1743.341404 3342.618384
EOD
$S2 << EOD
22 3739.288496 3585.657371 4063.205418
EOD
set offsets 0, 0, graph 0.05, graph 0.05
set xrange [21.5:22.5]
set xtics 1
set key outside right top vertical Left reverse box
plot $S1 using ($1-0.03):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#0072B2" pointtype 7 title 'one-copy PLIM, 1 copy', \
     $S2 using ($1+0.03):2:3:4 with yerrorlines linewidth 2 linecolor rgb "#D55E00" pointtype 5 title 'two-copies PLIM, 2 copies'
