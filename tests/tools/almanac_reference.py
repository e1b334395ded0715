#!/usr/bin/python3
"""The almanac's reference from PyEphem (Debian package python3-ephem): the Moon's principal
phases, its illuminated fraction at noon, the equinoxes and solstices, and civil twilight (the
Sun's centre 6 degrees below the horizon, no refraction) at the places and dates of the rise and
set reference. tests/astro/almanac_accuracy_test.cpp compares the program with it.

  tests/tools/almanac_reference.py > tests/data/almanac-reference.tsv

Times are MJDs of Universal Time. Lines, by their first field:
  phase   new|first|full|last   mjd
  light   mjd                   fraction (0 to 1)
  season  march|june|september|december   mjd
  twilight  lat  lonEast  mjd0  dawns  dusks   (12 h either side of the day, as the rise and set
            reference gives its events)
"""
import sys

import ephem

sys.dont_write_bytecode = True  # the tool runs in the source tree
from ephemeris_reference import (DATES, FIRST_MJD, MARGIN_DAYS, MJD_OF_EPHEM_DATE, PLACES,
                                 STEP_DAYS, events, mjd_text)

FIRST_YEAR, LAST_YEAR = 2027, 2028
LAST_MJD = 62137  # 1 January 2029, after the two years from FIRST_MJD


def mjd(date):
    return float(date) + MJD_OF_EPHEM_DATE


def ephem_date(mjd_value):
    return ephem.Date(mjd_value - MJD_OF_EPHEM_DATE)


def main():
    out = sys.stdout
    out.write("# PyEphem %s; the almanac of %d and %d\n" % (ephem.__version__, FIRST_YEAR,
                                                             LAST_YEAR))
    steps = (("new", ephem.next_new_moon), ("first", ephem.next_first_quarter_moon),
             ("full", ephem.next_full_moon), ("last", ephem.next_last_quarter_moon))
    for name, step in steps:
        t = FIRST_MJD
        while True:
            t = mjd(step(ephem_date(t)))
            if t >= LAST_MJD:
                break
            out.write("phase\t%s\t%s\n" % (name, mjd_text(t)))
            t += 1
    moon = ephem.Moon()
    for day in range(FIRST_MJD, LAST_MJD):
        moon.compute(ephem_date(day + 0.5))
        out.write("light\t%s\t%.5f\n" % (mjd_text(day + 0.5), moon.moon_phase))
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        start = ephem.Date("%d/1/1" % year)
        for name, step in (("march", ephem.next_vernal_equinox),
                           ("june", ephem.next_summer_solstice),
                           ("september", ephem.next_autumnal_equinox),
                           ("december", ephem.next_winter_solstice)):
            out.write("season\t%s\t%s\n" % (name, mjd_text(mjd(step(start)))))
    for lat, lon in PLACES:
        observer = ephem.Observer()
        observer.lat = str(lat)
        observer.lon = str(lon)
        observer.elevation = 0
        observer.pressure = 0
        observer.horizon = "-6"
        for i in range(DATES):
            mjd0 = FIRST_MJD + i * STEP_DAYS
            lists = [
                ",".join(mjd_text(e) for e in events(observer, ephem.Sun(), kind, mjd0 - MARGIN_DAYS,
                                                     mjd0 + 1 + MARGIN_DAYS, use_center=True))
                or "-" for kind in ("rise", "set")
            ]
            out.write("twilight\t%g\t%g\t%d\t%s\t%s\n" % (lat, lon, mjd0, lists[0], lists[1]))


if __name__ == "__main__":
    main()
