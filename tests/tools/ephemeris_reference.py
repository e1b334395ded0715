#!/usr/bin/python3
"""Rise and set times of the Sun and the Moon from PyEphem (Debian package python3-ephem), the
reference of the accuracy test: tests/astro/accuracy_test.cpp compares the program's hourly
scan with these times.

  tests/tools/ephemeris_reference.py > tests/data/ephemeris-reference.tsv

The almanac definitions: the upper limb on the horizon, refraction for 1010 mbar and 15 C,
topocentric for the Moon, observer at sea level. One line per place, UT date and body: the rises
and the sets from 12 h before the date's 0 h UT to 12 h after its end, as MJDs.
"""
import sys

import ephem

# Latitudes from -66 to +72 degrees, longitudes all round the world (east positive).
PLACES = [
    (-66.0, 110.5), (-54.8, -68.3), (-45.9, 170.5), (-33.9, 151.2), (-23.5, -46.6),
    (-12.0, -77.0), (0.0, 0.0), (1.3, 103.8), (13.7, 100.5), (23.4, -82.4),
    (35.7, 139.7), (40.4, -3.7), (45.76, 4.84), (48.85, 2.35), (51.5, -0.1),
    (55.75, 37.6), (60.2, 24.9), (64.1, -21.9), (66.0, 25.7), (69.6, 18.9), (72.0, -155.0),
]
FIRST_MJD = 61406   # 1 January 2027
STEP_DAYS = 29      # about a month, so that the Moon's phases and the seasons move through
DATES = 26          # two years
MJD_OF_EPHEM_DATE = 15019.5  # ephem.Date counts days from 1899-12-31 12 h UT
MARGIN_DAYS = 0.5


def events(observer, body, kind, start_mjd, end_mjd, use_center=False):
    """The rises or the sets in [start_mjd, end_mjd), as MJDs (of the body's centre with
    use_center, else of its upper limb)."""
    found = []
    t = start_mjd
    step = observer.next_rising if kind == "rise" else observer.next_setting
    while t < end_mjd:
        try:
            e = (step(body, start=ephem.Date(t - MJD_OF_EPHEM_DATE), use_center=use_center) +
                 MJD_OF_EPHEM_DATE)
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            t += 0.25
            continue
        if e >= end_mjd:
            break
        found.append(e)
        t = e + 1.0 / 1440
    return found


def mjd_text(mjd):
    return "%.6f" % mjd


def main():
    out = sys.stdout
    out.write("# PyEphem %s; lat\tlonEast\tmjd0\tbody\trises\tsets\n" % ephem.__version__)
    for lat, lon in PLACES:
        observer = ephem.Observer()
        observer.lat = str(lat)
        observer.lon = str(lon)
        observer.elevation = 0
        observer.pressure = 1010
        observer.temp = 15
        for i in range(DATES):
            mjd0 = FIRST_MJD + i * STEP_DAYS
            for name, body in (("moon", ephem.Moon()), ("sun", ephem.Sun())):
                lists = [
                    ",".join(mjd_text(e) for e in events(observer, body, kind, mjd0 - MARGIN_DAYS,
                                                         mjd0 + 1 + MARGIN_DAYS)) or "-"
                    for kind in ("rise", "set")
                ]
                out.write("%g\t%g\t%d\t%s\t%s\t%s\n" % (lat, lon, mjd0, name, lists[0], lists[1]))


if __name__ == "__main__":
    main()
