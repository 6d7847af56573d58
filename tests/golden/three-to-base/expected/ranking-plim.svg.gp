set terminal svg size 520,168 noenhanced font ",12" background rgb "white"
set title 'PLIM: geometric mean over beta''s, orders 22 to 24'
set xlabel 'ratio to beta (log scale), bar: 95% interval'
set logscale x
set xrange [0.8371592356:2.354597955]
set yrange [3.5:0.5]
set ytics out nomirror scale 0
set grid xtics
set key off
set lmargin 24
set style fill solid 0.5 noborder
set arrow from 1, graph 0 to 1, graph 1 nohead dt 2 lc rgb '#57606a'
$ranking << EOD
1 1 1 1 "1-3  beta"
2 1.249898776 0.9208751591 1.696847633 "1-3  alpha"
3 1.624859871 1.218296959 2.140543596 "1-3  gamma"
EOD
plot $ranking using (sqrt($2)):1:(1 < $2 ? 1 : $2):(1 < $2 ? $2 : 1):($1-0.35):($1+0.35) with boxxyerror lc rgb '#0072B2', \
     $ranking using 2:1:3:4:ytic(5) with xerrorbars pt 7 ps 0.6 lc rgb '#1f2328'
