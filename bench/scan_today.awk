# Today's uploads in the host's listings, the way a sysop would count them by hand:
# skip the five header lines of each listing, take entry lines (not empty, not beginning with
# a space) whose field at column 24 is today's date, count them, count the nuked ones (size
# beginning with "*" or ">") and add up the sizes of the others.
# Usage: awk -v today=MM-DD-YY -f scan_today.awk LISTING...
# Prints one line per listing: path, files, nuked, bytes.
BEGIN { RS = "\r\n" }
FNR == 1 { if (NR > 1) report(); listing = FILENAME }
FNR > 5 && $0 != "" && substr($0, 1, 1) != " " {
  date = substr($0, 24)
  space = index(date, " ")
  if (space) date = substr(date, 1, space - 1)
  if (date == today) {
    files++
    if ($2 ~ /^[*>]/) nuked++
    else bytes += $2
  }
}
END { if (NR > 0) report() }
function report() {
  printf "%s %d %d %d\n", listing, files, nuked, bytes
  files = nuked = bytes = 0
}
