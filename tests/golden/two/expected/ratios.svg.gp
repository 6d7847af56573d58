set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'ratio of huge-pages-on to huge-pages-off'
set xlabel 'matrix order'
set ylabel 'median over huge-pages-off''s (log scale), bar: 95% interval'
set logscale y
set grid xtics ytics
set pointsize 1.5
set errorbars 1.5
set yrange [0.4482279361:1.476624725]
set ytics ("0.5" 0.5, "0.6" 0.6, "0.7" 0.7, "0.8" 0.8, "0.9" 0.9, "0.95" 0.95, "1" 1, "1.05" 1.05, "1.1" 1.1, "1.2" 1.2, "1.3" 1.3)
set xrange [21.5:24.5]
set xtics 1
set key outside right top vertical Left reverse box
$R1 << EOD
22 0.6355822948 0.5540796964 0.9633077766 0 0
23 0.8128878282 0.5154621265 1.154465409 0 0
24 1.09341277 0.5255975452 1.2840215 0 0
EOD
plot 1 with lines dashtype 2 linewidth 1.5 linecolor rgb "#555555" title '1: as the base', \
     $R1 using ($1+0):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#0072B2" title 'huge-pages-on PLIM', \
     $R1 using ($1+0):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#0072B2" notitle
