#!/usr/bin/python3
"""Prints a workbook as openpyxl reads it, as JSON: each sheet's name and
rows, each cell's value, data type and number format.

Usage: read_workbook.py WORKBOOK
"""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = [[{"value": cell.value if isinstance(cell.value, str) else str(cell.value),
              "type": cell.data_type, "format": cell.number_format} for cell in row]
            for row in sheet.iter_rows()]
    sheets.append({"name": sheet.title, "rows": rows})
json.dump({"sheets": sheets}, sys.stdout)
