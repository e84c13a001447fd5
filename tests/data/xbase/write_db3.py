"""Writes a dBASE III table with a memo file through python3-dbf.

    write_db3.py TABLE.dbf
"""
import datetime
import sys

import dbf

t = dbf.Table(sys.argv[1], "NAME C(11); AMOUNT N(10,2); WHEN D; FLAG L; NOTES M",
              dbf_type="db3", codepage="cp1252")
t.open(dbf.READ_WRITE)
t.append(("Alpha", 12.5, datetime.date(2021, 7, 4), True, "x" * 511))
t.append(("B\u00e9\u20ac", -3.25, None, False, "".join(chr(ord("a") + i % 26) for i in range(1000))))
t.append(("", 0, datetime.date(1999, 12, 31), None, "two\r\nlines"))
t.close()
