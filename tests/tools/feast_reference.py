#!/usr/bin/python3
"""The feasts of a Sunday from 1901 to 2099 by Python's datetime, each counted as its rule is
worded, the reference of tests/calendar/movable_feasts_test.cpp:

  tests/tools/feast_reference.py > tests/data/feast-reference.tsv

One line per year: the year, then Epiphanie (the Sunday from 2 to 8 January), Jour du Souvenir
(the last Sunday of April), Fete Jeanne d'Arc (the second Sunday of May), Fete des Peres (the
third Sunday of June) and AVENT (the fourth Sunday before Christmas), as dd/mm.
"""
import datetime
import sys

SUNDAY = 6  # datetime.date.weekday()
DAY = datetime.timedelta(days=1)


def sundays(first, last):
    """The Sundays from first to last, both included, in order."""
    found = []
    day = first
    while day <= last:
        if day.weekday() == SUNDAY:
            found.append(day)
        day += DAY
    return found


def feasts(year):
    d = datetime.date
    return [
        sundays(d(year, 1, 2), d(year, 1, 8))[0],
        sundays(d(year, 4, 1), d(year, 4, 30))[-1],
        sundays(d(year, 5, 1), d(year, 5, 31))[1],
        sundays(d(year, 6, 1), d(year, 6, 30))[2],
        sundays(d(year, 11, 1), d(year, 12, 24))[-4],
    ]


def main():
    out = sys.stdout
    out.write("# year\tEpiphanie\tJour du Souvenir\tFete Jeanne d'Arc\tFete des Peres\tAVENT\n")
    for year in range(1901, 2100):
        out.write("\t".join([str(year)] + [f.strftime("%d/%m") for f in feasts(year)]) + "\n")


if __name__ == "__main__":
    main()
