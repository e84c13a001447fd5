#!/usr/bin/env bash
# Regenerates the projection tables with PROJ's cs2cs (package proj-bin).
# Each line: pivot latitude, pivot longitude, point latitude, point longitude (degrees),
# then PROJ's easting and northing in metres with the pivot at the origin.
set -euo pipefail
cd "$(dirname "$0")"
pivots=("40 -80" "-33.8688 151.2093" "61.5 10.25" "4.75 -62.5" "-52.1 -70.3" "-16.5 179.2")
dlats=(-3 -1.25 0 0.4 2.75)
dlons=(-3.5 -0.8 0 1.3 3.25)
for kind in tmerc lcc; do
  out="$kind.txt"
  echo "# lat0 lon0 lat lon easting northing ($kind, GRS80, k0=1)" > "$out"
  for pv in "${pivots[@]}"; do
    read -r lat0 lon0 <<<"$pv"
    if [ "$kind" = tmerc ]; then
      target="+proj=tmerc +lat_0=$lat0 +lon_0=$lon0 +k_0=1 +ellps=GRS80"
    else
      target="+proj=lcc +lat_1=$lat0 +lat_0=$lat0 +lon_0=$lon0 +k_0=1 +ellps=GRS80"
    fi
    for dla in "${dlats[@]}"; do
      for dlo in "${dlons[@]}"; do
        lat=$(printf '%.7f' "$(echo "$lat0 + $dla" | bc -l)")
        lon=$(printf '%.7f' "$(echo "x = $lon0 + $dlo; if (x > 180) x -= 360; x" | bc -l)")
        en=$(echo "$lon $lat" | cs2cs -f '%.6f' +proj=longlat +ellps=GRS80 +to $target | awk '{print $1, $2}')
        echo "$lat0 $lon0 $lat $lon $en" >> "$out"
      done
    done
  done
done
