#!/usr/bin/python3
"""The class's files as a teacher's spreadsheet reads them: LibreOffice Calc itself (headless,
a throwaway profile of its own per locale, en-US and de-DE) opens the journal QUARB.CSV, the
`scores --csv` listing and every `report --csv --table`, and the cell types are read back from
the flat XML it saves; the journal saved again by LibreOffice as CSV gives `report` the same
figures; pandas.read_csv takes every table with its header.

Usage: spreadsheet_test.py TOOL CLASS_FILES   (the built quillora-tool and the helper that
writes the program's own journal lines and score records)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import pandas

TOOL, CLASS_FILES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
LANGUAGES = {"en-US": "en-US", "de-DE": "de-DE"}
# Field separator, text delimiter, UTF-8, first line, no column formats, the profile's language,
# quoted fields not forced to text, special numbers detected, and (13th) formulas evaluated: the
# way most likely to turn a cell into a number, a date or a live formula.
IMPORT = "Text - txt - csv (StarCalc):{separator},34,76,1,,0,false,true,false,false,false,0,true"
# What Calc's "Keep current format" writes by default: commas, quotes where needed, UTF-8,
# numbers as shown.
EXPORT = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"

TABLES = {
    "runs": ["finished", "account", "student", "test", "asked", "right", "percent", "rating", "answers", "key",
             "seconds"],
    "tests": ["test", "runs", "students", "mean", "median", "lowest", "highest", "standard deviation", "KR-20",
              "seconds lower quartile", "seconds median", "seconds upper quartile", "trend per week",
              "SUPER WORD SCHOLAR.", "WORD SCHOLAR.", "GOOD WORD SCHOLAR.", "SO-SO WORD SCHOLAR.",
              "POOR WORD SCHOLAR.", "SHAMEFUL WORD WIMP!"],
    "students": ["student", "account", "runs", "latest", "best", "mean", "weeks", "trend per week", "newest run"],
    "items": ["test", "item", "key", "key in the file now", "question", "choice 1", "choice 2", "choice 3",
              "choice 4", "runs", "facility", "upper 27%", "lower 27%", "discrimination", "point-biserial",
              "chose 1", "chose 2", "chose 3", "chose 4", "flags"],
    "choices": ["test", "item", "key", "choice", "text", "runs", "chose", "share", "upper share", "lower share"],
    "weeks": ["student", "account", "test", "week", "runs", "mean"],
}
# The columns that hold text; every other column holds numbers (or is empty), "week" dates.
TEXT_COLUMNS = {"finished", "account", "student", "test", "rating", "answers", "key", "newest run", "question",
                "choice 1", "choice 2", "choice 3", "choice 4", "flags", "text"}
DATE_COLUMNS = {"week"}
NUMBER_KEY_TABLES = {"items", "choices"}  # "key" is the one digit of an item there, a number


def run(arguments, cwd, expect=0):
    done = subprocess.run(arguments, cwd=cwd, capture_output=True, text=True)
    if done.returncode != expect:
        raise AssertionError(f"{arguments}: exit {done.returncode}\n{done.stdout}\n{done.stderr}")
    return done


def profile(work, language):
    """A throwaway LibreOffice profile whose locale is the language."""
    directory = os.path.join(work, "profile-" + language)
    os.makedirs(os.path.join(directory, "user"), exist_ok=True)
    with open(os.path.join(directory, "user", "registrymodifications.xcu"), "w") as xcu:
        xcu.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                  'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                  'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n')
        for name in ("ooSetupSystemLocale", "ooLocale"):
            xcu.write(f'<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="{name}" oor:op="fuse">'
                      f'<value>{LANGUAGES[language]}</value></prop></item>\n')
        xcu.write("</oor:items>\n")
    return "file://" + directory


def calc(work, language, separator, target, files, outdir):
    """One short LibreOffice run over several files."""
    os.makedirs(outdir, exist_ok=True)
    run(["soffice", "-env:UserInstallation=" + profile(work, language), "--headless", "--norestore",
         "--infilter=" + IMPORT.format(separator=ord(separator)), "--convert-to", target, "--outdir", outdir] + files,
        cwd=work)


def paragraph_text(element):
    """A paragraph's text, with the blanks, tabs and line breaks that the XML writes as elements."""
    text = element.text or ""
    for child in element:
        if child.tag == TEXT + "s":
            text += " " * int(child.get(TEXT + "c", "1"))
        elif child.tag == TEXT + "tab":
            text += "\t"
        elif child.tag == TEXT + "line-break":
            text += "\n"
        else:
            text += paragraph_text(child)
        text += child.tail or ""
    return text


def sheet(path):
    """The first sheet's rows, each cell as (value type, text, formula)."""
    rows = []
    for row in ElementTree.parse(path).getroot().iter(TABLE + "table-row"):
        cells = []
        for cell in row.findall(TABLE + "table-cell"):
            repeat = int(cell.get(TABLE + "number-columns-repeated", "1"))
            text = "\n".join(paragraph_text(p) for p in cell.findall(TEXT + "p"))
            kind = cell.get(OFFICE + "value-type")
            cells += [(kind, text, cell.get(TABLE + "formula"))] * min(repeat, 64)
        while cells and cells[-1][0] is None:
            cells.pop()
        if cells:
            rows.append(cells)
    return rows


def csv_rows(path, delimiter=","):
    import csv
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, delimiter=delimiter))


class Spreadsheet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="spreadsheet-")
        cls.klass = os.path.join(cls.work, "class")
        os.makedirs(cls.klass)
        run([CLASS_FILES], cls.klass)
        # The test file beside the journal names LESSON1's items; one question starts a formula.
        with open(os.path.join(cls.work, "lesson1.csv"), "w") as lesson:
            lesson.write("question,choice1,choice2,choice3,choice4,answer\n"
                         "HAPPY most nearly means:,tired,glad,angry,hungry,2\n"
                         "=1+1 is:,2,-3,@x,+4,1\n"
                         "GLAD means:,\"sad, low\",bright,happy,cold,4\n"
                         "Müller's word:,Öl,Ähre,Übel,ß,3\n")
        run([TOOL, "make", os.path.join(cls.work, "lesson1.csv"), "-o", os.path.join(cls.klass, "LESSON1.TST")],
            cls.work)
        cls.en = os.path.join(cls.work, "en")
        cls.de = os.path.join(cls.work, "de")
        for directory in (cls.en, cls.de):
            os.makedirs(directory)
            shutil.copy(os.path.join(cls.klass, "QUARB.CSV"), directory)
        for directory, options in ((cls.en, []), (cls.de, ["--delimiter", ";", "--decimal-comma"])):
            with open(os.path.join(directory, "scores.csv"), "w") as scores:
                scores.write(run([TOOL, "scores", "--csv", os.path.join(cls.klass, "QUARB.SCR")], cls.work).stdout)
            for table in TABLES:
                with open(os.path.join(directory, table + ".csv"), "w") as out:
                    out.write(run([TOOL, "report", cls.klass, "--csv", "--table", table] + options, cls.work).stdout)
        # Five short LibreOffice runs, several files each.
        calc(cls.work, "en-US", ",", "fods", [os.path.join(cls.en, f) for f in sorted(os.listdir(cls.en))],
             os.path.join(cls.work, "en-fods"))
        calc(cls.work, "de-DE", ",", "fods", [os.path.join(cls.de, f) for f in ("QUARB.CSV", "scores.csv")],
             os.path.join(cls.work, "de-fods"))
        calc(cls.work, "de-DE", ";", "fods", [os.path.join(cls.de, t + ".csv") for t in TABLES],
             os.path.join(cls.work, "de-fods"))
        for language in ("en-US", "de-DE"):
            calc(cls.work, language, ",", EXPORT, [os.path.join(cls.en, "QUARB.CSV")],
                 os.path.join(cls.work, "saved-" + language))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def fods(self, language, name):
        return sheet(os.path.join(self.work, language[:2] + "-fods", name + ".fods"))

    def assertText(self, cell, text, where):
        kind, shown, formula = cell
        self.assertEqual(kind, "string", f"{where}: {cell}")
        self.assertIsNone(formula, f"{where}: a live formula {cell}")
        self.assertEqual(shown, text, where)

    def test_journal_cells_stay_what_they_are(self):
        written = csv_rows(os.path.join(self.klass, "QUARB.CSV"))
        header = written[0]
        for language in ("en-US", "de-DE"):
            rows = self.fods(language, "QUARB")
            self.assertEqual(len(rows), len(written), language)
            for r, (cells, fields) in enumerate(zip(rows, written)):
                where = f"{language} QUARB.CSV line {r + 1}"
                self.assertEqual(len(cells), 11, where)
                for column, (cell, field) in enumerate(zip(cells, fields)):
                    name = header[column]
                    if r == 0 or name in ("finished", "account", "student", "test", "rating"):
                        self.assertText(cell, field, f"{where} {name}")
                    elif name in ("answers", "key"):
                        # Text with every digit, after the apostrophe that keeps it so.
                        self.assertTrue(field.startswith("'") and field[1:].isdigit(), field)
                        self.assertText(cell, field, f"{where} {name}")
                    elif name == "percent" and language == "de-DE":
                        # A point is no decimal mark in German: the percentage stays its text, whole.
                        self.assertText(cell, field, f"{where} {name}")
                    else:
                        self.assertEqual(cell[0], "float", f"{where} {name}: {cell}")
                        self.assertEqual(float(cell[1].replace(",", ".")), float(field), f"{where} {name}")
            names = [cells[2][1] for cells in rows[1:]]
            self.assertIn("'=HYPERLINK(\"http://x.example\",\"y\")", names)
            self.assertIn("''=already guarded", names)
            self.assertIn("Zoë Müller", names)
            self.assertEqual(rows[13][8][1], "'" + "1324424413313122" * 3 + "13", "50 answers, every digit")

    def test_scores_csv_cells_stay_what_they_are(self):
        written = csv_rows(os.path.join(self.en, "scores.csv"))
        for language in ("en-US", "de-DE"):
            rows = self.fods(language, "scores")
            self.assertEqual(len(rows), len(written))
            for r, (cells, fields) in enumerate(zip(rows, written)):
                for column in range(3):
                    self.assertText(cells[column], fields[column], f"{language} scores line {r + 1}")
            self.assertIn("'+44 Cy", [cells[0][1] for cells in rows])
            self.assertIn("'-Di", [cells[0][1] for cells in rows])
            if language == "en-US":
                self.assertEqual({cells[3][0] for cells in rows[1:]}, {"float"})

    def test_report_tables_cells_stay_what_they_are(self):
        for language, directory, delimiter in (("en-US", self.en, ","), ("de-DE", self.de, ";")):
            for table, header in TABLES.items():
                where = f"{language} --table {table}"
                written = csv_rows(os.path.join(directory, table + ".csv"), delimiter)
                rows = self.fods(language, table)
                self.assertEqual(written[0], header, where)
                self.assertGreater(len(rows), 1, where)
                self.assertEqual(len(rows), len(written), where)
                for cell, name in zip(rows[0], header):
                    self.assertText(cell, name, where)
                for r, (cells, fields) in enumerate(zip(rows[1:], written[1:])):
                    for column, name in enumerate(header):
                        field = fields[column]
                        cell = cells[column] if column < len(cells) else (None, "", None)
                        at = f"{where} row {r + 2} {name}"
                        if field == "":
                            self.assertIsNone(cell[0], at)
                        elif name in DATE_COLUMNS:
                            self.assertEqual(cell[0], "date", at)
                        elif name in TEXT_COLUMNS and not (name == "key" and table in NUMBER_KEY_TABLES):
                            self.assertText(cell, field, at)
                        else:
                            self.assertEqual(cell[0], "float", f"{at}: {cell} from {field!r}")
                            self.assertAlmostEqual(float(cell[1].replace(",", ".")), float(field.replace(",", ".")),
                                                   places=6, msg=at)
            items = self.fods(language, "items")
            self.assertIn("'=1+1 is:", [cells[4][1] for cells in items])

    def test_journal_saved_again_by_calc_gives_the_same_figures(self):
        tables = ("runs", "tests", "students", "items", "choices", "weeks")
        before = {t: run([TOOL, "report", self.klass, "--csv", "--table", t], self.work).stdout for t in tables}
        text = run([TOOL, "report", self.klass], self.work)
        for language in ("en-US", "de-DE"):
            saved = os.path.join(self.work, "saved-" + language, "QUARB.csv")
            again = os.path.join(self.work, "again-" + language)
            os.makedirs(again)
            shutil.copy(saved, os.path.join(again, "QUARB.CSV"))
            shutil.copy(os.path.join(self.klass, "LESSON1.TST"), again)
            with open(saved, encoding="utf-8") as f:
                lines = f.read().splitlines()
            self.assertEqual(len(lines), 16, language)  # the header and 15 runs, every line kept
            whole = run([TOOL, "report", again], self.work)
            self.assertEqual(whole.stderr, "", language)
            self.assertEqual(whole.stdout.replace(again, self.klass), text.stdout, language)
            for table in tables:
                after = run([TOOL, "report", again, "--csv", "--table", table], self.work).stdout
                self.assertEqual(after, before[table], f"{language} {table}")

    def test_pandas_reads_every_table_with_its_header(self):
        for directory, options in ((self.en, {}), (self.de, {"sep": ";", "decimal": ","})):
            for table, header in TABLES.items():
                frame = pandas.read_csv(os.path.join(directory, table + ".csv"), **options)
                self.assertEqual(list(frame.columns), header, table)
                self.assertGreater(len(frame), 0, table)
            tests = pandas.read_csv(os.path.join(directory, "tests.csv"), **options)
            self.assertEqual(str(tests["mean"].dtype), "float64")
            self.assertEqual(tests["runs"].sum(), 15)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
