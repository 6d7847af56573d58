set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'ratio of this-machine-b to this-machine-a'
set xlabel 'matrix order'
set ylabel 'median over this-machine-a''s (log scale), bar: 95% interval'
set logscale y
set grid xtics ytics
set pointsize 1.5
set errorbars 1.5
set yrange [0.1672240803:3.833333333]
set ytics ("0.2" 0.2, "0.5" 0.5, "1" 1, "2" 2)
set xrange [9.5:17.5]
set xtics 1
set key outside right top vertical Left reverse box
$R1 << EOD
10 1 1 1 1 0
11 0.1923076923 0.1923076923 0.1923076923 1 0
12 3.333333333 3.333333333 3.333333333 1 0
13 0.5 0.5 0.5 1 0
14 0.8108108108 0.8108108108 0.8108108108 1 0
15 1.140350877 1.140350877 1.140350877 1 0
16 1.111111111 1.111111111 1.111111111 1 0
17 0.5467372134 0.5467372134 0.5467372134 1 0
EOD
plot 1 with lines dashtype 2 linewidth 1.5 linecolor rgb "#555555" title '1: as the base', \
     $R1 using ($1+0):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#0072B2" title 'this-machine-b PLIM', \
     $R1 using ($1+0):($5 == 1 ? $2 : NaN) with points pointtype 6 linecolor rgb "#0072B2" notitle, \
     NaN with points pointtype 6 linecolor rgb "black" title 'hollow: no interval'
