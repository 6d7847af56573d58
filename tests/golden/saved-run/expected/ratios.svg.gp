set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'ratio of pool to one_method'
set xlabel 'matrix order'
set ylabel 'median over one_method''s (log scale), bar: 95% interval'
set logscale y
set grid xtics ytics
set pointsize 1.5
set errorbars 1.5
set yrange [0.2327997369:1.15]
set ytics ("0.5" 0.5, "1" 1)
set xrange [21.5:24.5]
set xtics 1
set key outside right top vertical Left reverse box
$R1 << EOD
22 0.3459552496 0.3459552496 0.3459552496 1 0
23 0.2802690583 0.2802690583 0.2802690583 1 0
24 0.2677196975 0.2677196975 0.2677196975 1 1
EOD
plot 1 with lines dashtype 2 linewidth 1.5 linecolor rgb "#555555" title '1: as the base', \
     $R1 using ($1+0):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#0072B2" title 'pool PLIM', \
     $R1 using ($1+0):($5 == 1 ? $2 : NaN) with points pointtype 6 linecolor rgb "#0072B2" notitle, \
     $R1 using ($1+0):($6 == 1 ? $2 : NaN) with points pointtype 6 pointsize 3 linecolor rgb "#0072B2" notitle, \
     NaN with points pointtype 6 linecolor rgb "black" title 'hollow: no interval', \
     NaN with points pointtype 6 pointsize 3 linecolor rgb "black" title 'ringed: fewer runs'
