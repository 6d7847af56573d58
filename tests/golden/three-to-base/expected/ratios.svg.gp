set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'ratios of alpha and gamma to beta'
set xlabel 'matrix order'
set ylabel 'median over beta''s (log scale), bar: 95% interval'
set logscale y
set grid xtics ytics
set pointsize 1.5
set errorbars 1.5
set yrange [0.7014447053:2.834330986]
set ytics ("1" 1, "2" 2)
set xrange [21.5:24.5]
set xtics 1
set key outside right top vertical Left reverse box
$R1 << EOD
22 1.249731472 0.8670465337 1.801505818 0 0
23 1.25 0.8631921824 1.810062893 0 0
24 1.249964873 0.8066614111 1.936936937 0 0
EOD
$R2 << EOD
22 1.624597207 1.204081633 2.342231348 0 1
23 1.625 1.122258415 2.232398568 0 1
24 1.624982436 1.048679543 2.46463564 0 1
EOD
plot 1 with lines dashtype 2 linewidth 1.5 linecolor rgb "#555555" title '1: as the base', \
     $R1 using ($1-0.03):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#0072B2" title 'alpha PLIM', \
     $R1 using ($1-0.03):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#0072B2" notitle, \
     $R2 using ($1+0.03):2 with linespoints linewidth 1.5 pointtype 5 pointsize 0 linecolor rgb "#D55E00" title 'gamma PLIM', \
     $R2 using ($1+0.03):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 5 linecolor rgb "#D55E00" notitle, \
     $R2 using ($1+0.03):($6 == 1 ? $2 : NaN) with points pointtype 6 pointsize 3 linecolor rgb "#D55E00" notitle, \
     NaN with points pointtype 6 pointsize 3 linecolor rgb "black" title 'ringed: fewer runs'
