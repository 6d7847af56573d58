set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'ratios of beta and gamma to alpha'
set xlabel 'matrix order'
set ylabel 'median over alpha''s (log scale), bar: 95% interval'
set logscale y
set grid xtics ytics
set pointsize 1.5
set errorbars 1.5
set yrange [0.4489383215:2.267464789]
set ytics ("0.5" 0.5, "1" 1, "2" 2)
set xrange [21.5:24.5]
set xtics 1
set key outside right top vertical Left reverse box
$R1 << EOD
22 0.8001718951 0.5550911854 1.153340635 0 0
23 0.8 0.552466991 1.158490566 0 0
24 0.800022482 0.5162790698 1.239677498 0 0
EOD
$R2 << EOD
22 1.299957026 0.9634722819 1.874041621 0 1
23 1.3 0.8978457262 1.785918854 0 1
24 1.300022482 0.8389436342 1.971708512 0 1
EOD
plot 1 with lines dashtype 2 linewidth 1.5 linecolor rgb "#555555" title '1: as the base', \
     $R1 using ($1-0.03):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#0072B2" title 'beta PLIM', \
     $R1 using ($1-0.03):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#0072B2" notitle, \
     $R2 using ($1+0.03):2 with linespoints linewidth 1.5 pointtype 5 pointsize 0 linecolor rgb "#D55E00" title 'gamma PLIM', \
     $R2 using ($1+0.03):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 5 linecolor rgb "#D55E00" notitle, \
     $R2 using ($1+0.03):($6 == 1 ? $2 : NaN) with points pointtype 6 pointsize 3 linecolor rgb "#D55E00" notitle, \
     NaN with points pointtype 6 pointsize 3 linecolor rgb "black" title 'ringed: fewer runs'
