set terminal svg size 520,312 noenhanced font ",12" background rgb "white"
set title 'Laplace: geometric mean over m01''s, orders 22 to 25'
set xlabel 'ratio to m01 (log scale), bar: 95% interval'
set logscale x
set xrange [0.895589559:2.121507538]
set yrange [12.5:0.5]
set ytics out nomirror scale 0
set grid xtics
set key off
set lmargin 24
set style fill solid 0.5 noborder
set arrow from 1, graph 0 to 1, graph 1 nohead dt 2 lc rgb '#57606a'
$ranking << EOD
1 1 1 1 "1-2  m01"
2 1 0.9851485149 1.015075377 "1-2  m11"
3 1.1 1.083704618 1.116582915 "3  m04"
4 1.2 1.182178218 1.218090452 "4  m07"
5 1.3 1.280734321 1.31959799 "5  m10"
6 1.4 1.379207921 1.421105528 "6  m03"
7 1.5 1.477764025 1.522613065 "7  m06"
8 1.6 1.576237624 1.624120603 "8  m09"
9 1.7 1.674793728 1.725628141 "9-10  m02"
10 1.7 1.674793728 1.725628141 "9-10  m12"
11 1.8 1.773267327 1.827135678 "11  m05"
12 1.9 1.871823431 1.928643216 "12  m08"
EOD
plot $ranking using (sqrt($2)):1:(1 < $2 ? 1 : $2):(1 < $2 ? $2 : 1):($1-0.35):($1+0.35) with boxxyerror lc rgb '#0072B2', \
     $ranking using 2:1:3:4:ytic(5) with xerrorbars pt 7 ps 0.6 lc rgb '#1f2328'
