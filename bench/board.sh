# shellcheck shell=bash disable=SC2154  # $boards and $build are the sourcing script's
# The benchmark boards, for the scripts that source this: users spread over the year, every 7th
# day of birth somewhere from 1930 to 2009. A board is made once and kept in $boards (the same
# size gives the same bytes); board N prints its directory. Needs $build (zorbelin-users).
board() {
  local n=$1 dir=$boards/$1
  if [ ! -f "$dir/USERFILE.DAT" ] || [ "$(stat -c %s "$dir/USERFILE.DAT")" -ne $(((n + 1) * 258)) ]; then
    mkdir -p "$dir"
    awk -v n="$n" 'BEGIN {
      print "name,birthdate"
      split("31 28 31 30 31 30 31 31 30 31 30 31", len, " ")
      for (i = 1; i <= n; i++) {
        m = i % 12 + 1; d = (i * 7) % len[m] + 1; y = 1930 + i % 80
        printf "User %d,%04d-%02d-%02d\n", i, y, m, d
      }
    }' > "$dir/users.csv"
    "$build/zorbelin-users" make --force "$dir/users.csv" "$dir/USERFILE.DAT" > /dev/null 2>&1
    rm "$dir/users.csv"
  fi
  echo "$dir"
}
