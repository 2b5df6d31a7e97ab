# Shell helpers the benchmark scripts share (source it).
# median: the median of the numbers on standard input, one per line.
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
# field KEY FILE: the median of the values printed as "KEY value" lines in FILE.
field_in() { awk -v k="$1" '$1 == k {print $2}' "$2" | median; }
