# The telling lines of every failed test in ctest's LastTest.log: a test
# framework's failures with the lines that explain them, a sanitizer's report's
# head and summary, and the failed cases' names. The log says "Test Failed."
# alike for a failure, a crash and a timeout: the test's time tells a timeout.
/^[0-9]+\/[0-9]+ Test: / { name = substr($0, index($0, "Test: ") + 6); n = 0; more = 0; next }
/^Output:$/ { output = 1; next }
/^<end of output>/ { output = 0; more = 0; next }
!output && !/^Test / { next }
/^Test time = / { took = $4 " s"; next }
/^Test Passed\./ { n = 0; next }
/^Test Failed/ {
  print "-- " name " (" took "):"
  for (i = 0; i < n; ++i) print "   " kept[i]
  if (n == 0) print "   (no failure lines: see the test's output above)"
  n = 0
  next
}
function keep(line) { if (n < 120) kept[n++] = line }
/: Failure$|ERROR: [A-Za-z]*Sanitizer|runtime error:|^SUMMARY: |^\[  FAILED  \]|^terminate called/ { keep($0); more = /FAILED/ ? 0 : /Sanitizer/ ? 6 : 8; next }
more > 0 { keep($0); --more }
