set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'ratio of two-copies to one-copy'
set xlabel 'matrix order'
set ylabel 'median over one-copy''s (log scale), bar: 95% interval'
set logscale y
set grid xtics ytics
set pointsize 1.5
set errorbars 1.5
set yrange [0.6935056631:1.20830764]
set ytics ("0.7" 0.7, "0.8" 0.8, "0.9" 0.9, "0.95" 0.95, "1" 1, "1.05" 1.05, "1.1" 1.1, "1.2" 1.2)
set xrange [21.5:22.5]
set xtics 1
set key outside right top vertical Left reverse box
$R1 << EOD
22 0.8220316269 0.7975315126 1.050702295 0 0
EOD
plot 1 with lines dashtype 2 linewidth 1.5 linecolor rgb "#555555" title '1: as the base', \
     $R1 using ($1+0):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#0072B2" title 'two-copies PLIM', \
     $R1 using ($1+0):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#0072B2" notitle
