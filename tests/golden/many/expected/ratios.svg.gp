set terminal svg size 800,500 noenhanced font ",13" background rgb "white"
set title 'ratios of m02, m03, m04, m05, m06, m07, m08, m09, m10, m11 and m12 to m01'
set xlabel 'matrix order'
set ylabel 'median over m01''s (log scale), bar: 95% interval'
set logscale y
set grid xtics ytics
set pointsize 1.5
set errorbars 1.5
set yrange [0.8566508825:2.217939698]
set ytics ("0.9" 0.9, "0.95" 0.95, "1" 1, "1.05" 1.05, "1.1" 1.1, "1.2" 1.2, "1.3" 1.3, "1.5" 1.5, "2" 2)
set xrange [21.5:25.5]
set xtics 1
set key outside right top vertical Left reverse box
$R1 << EOD
22 1.7 1.675247525 1.725628141 0 0
23 1.7 1.674752475 1.725628141 0 0
24 1.7 1.674752475 1.725628141 0 0
25 1.7 1.674752475 1.725628141 0 0
EOD
$R2 << EOD
22 1.7 1.674917492 1.725628141 0 0
23 1.7 1.674752475 1.725628141 0 0
24 1.7 1.674752475 1.725628141 0 0
25 1.7 1.674752475 1.725628141 0 0
EOD
$R3 << EOD
22 1.4 1.379207921 1.421105528 0 0
23 1.4 1.379207921 1.421105528 0 0
24 1.4 1.379207921 1.421105528 0 0
25 1.4 1.379207921 1.421105528 0 0
EOD
$R4 << EOD
22 1.4 1.379207921 1.421105528 0 0
23 1.4 1.379207921 1.421105528 0 0
24 1.4 1.379207921 1.421105528 0 0
25 1.4 1.379207921 1.421105528 0 0
EOD
$R5 << EOD
22 1.1 1.084158416 1.116161616 0 0
23 1.1 1.083663366 1.116582915 0 0
24 1.1 1.083663366 1.116582915 0 0
25 1.1 1.083663366 1.116582915 0 0
EOD
$R6 << EOD
22 1.1 1.083828383 1.116498316 0 0
23 1.1 1.083663366 1.116582915 0 0
24 1.1 1.083663366 1.116582915 0 0
25 1.1 1.083663366 1.116582915 0 0
EOD
$R7 << EOD
22 1.8 1.773267327 1.827135678 0 0
23 1.8 1.773267327 1.827135678 0 0
24 1.8 1.773267327 1.827135678 0 0
25 1.8 1.773267327 1.827135678 0 0
EOD
$R8 << EOD
22 1.8 1.773267327 1.827135678 0 0
23 1.8 1.773267327 1.827135678 0 0
24 1.8 1.773267327 1.827135678 0 0
25 1.8 1.773267327 1.827135678 0 0
EOD
$R9 << EOD
22 1.5 1.478217822 1.522222222 0 0
23 1.5 1.477722772 1.522613065 0 0
24 1.5 1.477722772 1.522613065 0 0
25 1.5 1.477722772 1.522613065 0 0
EOD
$R10 << EOD
22 1.5 1.477887789 1.522558923 0 0
23 1.5 1.477722772 1.522613065 0 0
24 1.5 1.477722772 1.522613065 0 0
25 1.5 1.477722772 1.522613065 0 0
EOD
$R11 << EOD
22 1.2 1.182178218 1.218090452 0 0
23 1.2 1.182178218 1.218090452 0 0
24 1.2 1.182178218 1.218090452 0 0
25 1.2 1.182178218 1.218090452 0 0
EOD
$R12 << EOD
22 1.2 1.182178218 1.218090452 0 0
23 1.2 1.182178218 1.218090452 0 0
24 1.2 1.182178218 1.218090452 0 0
25 1.2 1.182178218 1.218090452 0 0
EOD
$R13 << EOD
22 1.9 1.872277228 1.928282828 0 0
23 1.9 1.871782178 1.928643216 0 0
24 1.9 1.871782178 1.928643216 0 0
25 1.9 1.871782178 1.928643216 0 0
EOD
$R14 << EOD
22 1.9 1.871947195 1.928619529 0 0
23 1.9 1.871782178 1.928643216 0 0
24 1.9 1.871782178 1.928643216 0 0
25 1.9 1.871782178 1.928643216 0 0
EOD
$R15 << EOD
22 1.6 1.576237624 1.624120603 0 0
23 1.6 1.576237624 1.624120603 0 0
24 1.6 1.576237624 1.624120603 0 0
25 1.6 1.576237624 1.624120603 0 0
EOD
$R16 << EOD
22 1.6 1.576237624 1.624120603 0 0
23 1.6 1.576237624 1.624120603 0 0
24 1.6 1.576237624 1.624120603 0 0
25 1.6 1.576237624 1.624120603 0 0
EOD
$R17 << EOD
22 1.3 1.281188119 1.319191919 0 0
23 1.3 1.280693069 1.31959799 0 0
24 1.3 1.280693069 1.31959799 0 0
25 1.3 1.280693069 1.31959799 0 0
EOD
$R18 << EOD
22 1.3 1.280858086 1.31952862 0 0
23 1.3 1.280693069 1.31959799 0 0
24 1.3 1.280693069 1.31959799 0 0
25 1.3 1.280693069 1.31959799 0 0
EOD
$R19 << EOD
22 1 0.9851485149 1.015075377 0 0
23 1 0.9851485149 1.015075377 0 0
24 1 0.9851485149 1.015075377 0 0
25 1 0.9851485149 1.015075377 0 0
EOD
$R20 << EOD
22 1 0.9851485149 1.015075377 0 0
23 1 0.9851485149 1.015075377 0 0
24 1 0.9851485149 1.015075377 0 0
25 1 0.9851485149 1.015075377 0 0
EOD
$R21 << EOD
22 1.7 1.675247525 1.725628141 0 0
23 1.7 1.674752475 1.725628141 0 0
24 1.7 1.674752475 1.725628141 0 0
25 1.7 1.674752475 1.725628141 0 0
EOD
$R22 << EOD
22 1.7 1.674917492 1.725628141 0 0
23 1.7 1.674752475 1.725628141 0 0
24 1.7 1.674752475 1.725628141 0 0
25 1.7 1.674752475 1.725628141 0 0
EOD
plot 1 with lines dashtype 2 linewidth 1.5 linecolor rgb "#555555" title '1: as the base', \
     $R1 using ($1-0.3):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#0072B2" title 'm02 PLIM', \
     $R1 using ($1-0.3):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#0072B2" notitle, \
     $R2 using ($1-0.2714285714):2 with linespoints linewidth 1.5 pointtype 5 pointsize 0 linecolor rgb "#D55E00" title 'm02 Laplace', \
     $R2 using ($1-0.2714285714):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 5 linecolor rgb "#D55E00" notitle, \
     $R3 using ($1-0.2428571429):2 with linespoints linewidth 1.5 pointtype 9 pointsize 0 linecolor rgb "#009E73" title 'm03 PLIM', \
     $R3 using ($1-0.2428571429):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 9 linecolor rgb "#009E73" notitle, \
     $R4 using ($1-0.2142857143):2 with linespoints linewidth 1.5 pointtype 15 pointsize 0 linecolor rgb "#CC79A7" title 'm03 Laplace', \
     $R4 using ($1-0.2142857143):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 15 linecolor rgb "#CC79A7" notitle, \
     $R5 using ($1-0.1857142857):2 with linespoints linewidth 1.5 pointtype 11 pointsize 0 linecolor rgb "#E69F00" title 'm04 PLIM', \
     $R5 using ($1-0.1857142857):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 11 linecolor rgb "#E69F00" notitle, \
     $R6 using ($1-0.1571428571):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#56B4E9" title 'm04 Laplace', \
     $R6 using ($1-0.1571428571):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#56B4E9" notitle, \
     $R7 using ($1-0.1285714286):2 with linespoints linewidth 1.5 pointtype 5 pointsize 0 linecolor rgb "#000000" title 'm05 PLIM', \
     $R7 using ($1-0.1285714286):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 5 linecolor rgb "#000000" notitle, \
     $R8 using ($1-0.1):2 with linespoints linewidth 1.5 pointtype 9 pointsize 0 linecolor rgb "#999999" title 'm05 Laplace', \
     $R8 using ($1-0.1):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 9 linecolor rgb "#999999" notitle, \
     $R9 using ($1-0.07142857143):2 with linespoints linewidth 1.5 pointtype 15 pointsize 0 linecolor rgb "#0072B2" title 'm06 PLIM', \
     $R9 using ($1-0.07142857143):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 15 linecolor rgb "#0072B2" notitle, \
     $R10 using ($1-0.04285714286):2 with linespoints linewidth 1.5 pointtype 11 pointsize 0 linecolor rgb "#D55E00" title 'm06 Laplace', \
     $R10 using ($1-0.04285714286):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 11 linecolor rgb "#D55E00" notitle, \
     $R11 using ($1-0.01428571429):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#009E73" title 'm07 PLIM', \
     $R11 using ($1-0.01428571429):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#009E73" notitle, \
     $R12 using ($1+0.01428571429):2 with linespoints linewidth 1.5 pointtype 5 pointsize 0 linecolor rgb "#CC79A7" title 'm07 Laplace', \
     $R12 using ($1+0.01428571429):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 5 linecolor rgb "#CC79A7" notitle, \
     $R13 using ($1+0.04285714286):2 with linespoints linewidth 1.5 pointtype 9 pointsize 0 linecolor rgb "#E69F00" title 'm08 PLIM', \
     $R13 using ($1+0.04285714286):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 9 linecolor rgb "#E69F00" notitle, \
     $R14 using ($1+0.07142857143):2 with linespoints linewidth 1.5 pointtype 15 pointsize 0 linecolor rgb "#56B4E9" title 'm08 Laplace', \
     $R14 using ($1+0.07142857143):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 15 linecolor rgb "#56B4E9" notitle, \
     $R15 using ($1+0.1):2 with linespoints linewidth 1.5 pointtype 11 pointsize 0 linecolor rgb "#000000" title 'm09 PLIM', \
     $R15 using ($1+0.1):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 11 linecolor rgb "#000000" notitle, \
     $R16 using ($1+0.1285714286):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#999999" title 'm09 Laplace', \
     $R16 using ($1+0.1285714286):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#999999" notitle, \
     $R17 using ($1+0.1571428571):2 with linespoints linewidth 1.5 pointtype 5 pointsize 0 linecolor rgb "#0072B2" title 'm10 PLIM', \
     $R17 using ($1+0.1571428571):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 5 linecolor rgb "#0072B2" notitle, \
     $R18 using ($1+0.1857142857):2 with linespoints linewidth 1.5 pointtype 9 pointsize 0 linecolor rgb "#D55E00" title 'm10 Laplace', \
     $R18 using ($1+0.1857142857):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 9 linecolor rgb "#D55E00" notitle, \
     $R19 using ($1+0.2142857143):2 with linespoints linewidth 1.5 pointtype 15 pointsize 0 linecolor rgb "#009E73" title 'm11 PLIM', \
     $R19 using ($1+0.2142857143):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 15 linecolor rgb "#009E73" notitle, \
     $R20 using ($1+0.2428571429):2 with linespoints linewidth 1.5 pointtype 11 pointsize 0 linecolor rgb "#CC79A7" title 'm11 Laplace', \
     $R20 using ($1+0.2428571429):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 11 linecolor rgb "#CC79A7" notitle, \
     $R21 using ($1+0.2714285714):2 with linespoints linewidth 1.5 pointtype 7 pointsize 0 linecolor rgb "#E69F00" title 'm12 PLIM', \
     $R21 using ($1+0.2714285714):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 7 linecolor rgb "#E69F00" notitle, \
     $R22 using ($1+0.3):2 with linespoints linewidth 1.5 pointtype 5 pointsize 0 linecolor rgb "#56B4E9" title 'm12 Laplace', \
     $R22 using ($1+0.3):($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype 5 linecolor rgb "#56B4E9" notitle
