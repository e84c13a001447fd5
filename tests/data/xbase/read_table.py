"""Prints a dBASE table as another program reads it, one JSON object per line:
first the fields, then every record with its deletion mark.

    read_table.py dbfread|dbf TABLE.dbf
"""
import json
import sys


def text(v):
    if v is None:
        return None
    if isinstance(v, bool):
        return "T" if v else "F"
    if hasattr(v, "strftime"):
        return v.strftime("%Y%m%d")
    if isinstance(v, str):
        return v.rstrip(" ")
    return repr(v)


def with_dbfread(path):
    import dbfread

    t = dbfread.DBF(path, encoding="cp1252", char_decode_errors="strict")
    print(json.dumps([[f.name, f.type, f.length, f.decimal_count] for f in t.fields]))
    for deleted, records in ((False, t.records), (True, t.deleted)):
        for r in records:
            print(json.dumps({"deleted": deleted, "values": [text(v) for v in r.values()]}, ensure_ascii=False))


def with_dbf(path):
    import dbf

    t = dbf.Table(path, codepage="cp1252")
    t.open(dbf.READ_ONLY)
    fields = []
    for name in t.field_names:
        info = t.field_info(name)
        fields.append([name.upper(), chr(info.field_type), info.length, info.decimal])
    print(json.dumps(fields))
    for r in t:
        print(json.dumps({"deleted": dbf.is_deleted(r), "values": [text(v) for v in r]}, ensure_ascii=False))
    t.close()


{"dbfread": with_dbfread, "dbf": with_dbf}[sys.argv[1]](sys.argv[2])
