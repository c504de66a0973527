#!/usr/bin/env python3
"""Writes the small office fixtures of the reader tests.

script.xlsx, values.xlsx and script.docx are written part by part, so that every
construct the readers handle appears exactly once; script.xls and script.doc are made
from them with LibreOffice, and so is dimensions.xls, a few kilobytes whose sheets claim
the largest extent an .xls sheet can have. Run from anywhere: ./make_fixtures.py
"""
import os
import shutil
import subprocess
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
NS_MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
NS_REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
NS_PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'
NS_W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'


def write_zip(path, parts):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text)


def rels(items):
    body = ''.join(f'<Relationship Id="{i}" Type="{REL}{t}" Target="{target}"/>'
                   for i, t, target in items)
    return f'{XML}<Relationships xmlns="{NS_PKG}">{body}</Relationships>'


def content_types(overrides):
    body = ''.join(f'<Override PartName="{p}" ContentType="{c}"/>' for p, c in overrides)
    return (f'{XML}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            f'{body}</Types>')


SHEET_CT = 'application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml'
BOOK_CT = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml'
SST_CT = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml'
STYLES_CT = 'application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml'
CHART_CT = 'application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml'


def workbook(sheets):
    body = ''.join(f'<sheet name="{n}" sheetId="{k + 1}" r:id="{rid}"{extra}/>'
                   for k, (n, rid, extra) in enumerate(sheets))
    return (f'{XML}<workbook xmlns="{NS_MAIN}" xmlns:r="{NS_REL}">'
            f'<workbookPr/><sheets>{body}</sheets></workbook>')


def sst(items):
    return f'{XML}<sst xmlns="{NS_MAIN}" count="{len(items)}" uniqueCount="{len(items)}">{"".join(items)}</sst>'


def sheet(rows, merges=()):
    merged = (f'<mergeCells count="{len(merges)}">' + ''.join(f'<mergeCell ref="{m}"/>' for m in merges)
              + '</mergeCells>') if merges else ''
    return (f'{XML}<worksheet xmlns="{NS_MAIN}" xmlns:r="{NS_REL}"><sheetData>{"".join(rows)}</sheetData>'
            f'{merged}</worksheet>')


STYLES = (f'{XML}<styleSheet xmlns="{NS_MAIN}">'
          '<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd\\ hh:mm"/></numFmts>'
          '<fonts count="1"><font/></fonts><fills count="1"><fill/></fills><borders count="1"><border/></borders>'
          '<cellStyleXfs count="1"><xf/></cellStyleXfs>'
          '<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/>'
          '<xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="20" applyNumberFormat="1"/></cellXfs>'
          '</styleSheet>')


def s(ref, index):
    return f'<c r="{ref}" t="s"><v>{index}</v></c>'


def n(ref, value, style=0):
    styled = f' s="{style}"' if style else ''
    return f'<c r="{ref}"{styled}><v>{value}</v></c>'


def book_parts(tabs, sheets, shared):
    """tabs: (name, relationship id, extra attributes) in tab order;
    sheets: (relationship id, kind, target, xml) in the order of the relationships part."""
    book_rels = [(rid, kind, target) for rid, kind, target, _ in sheets]
    book_rels += [('rIdS', 'sharedStrings', 'sharedStrings.xml'), ('rIdT', 'styles', 'styles.xml')]
    types = [('/xl/workbook.xml', BOOK_CT), ('/xl/sharedStrings.xml', SST_CT), ('/xl/styles.xml', STYLES_CT)]
    types += [('/xl/' + target, CHART_CT if kind == 'chartsheet' else SHEET_CT) for _, kind, target, _ in sheets]
    parts = [('[Content_Types].xml', content_types(types)),
             ('_rels/.rels', rels([('rId1', 'officeDocument', 'xl/workbook.xml')])),
             ('xl/workbook.xml', workbook(tabs)),
             ('xl/_rels/workbook.xml.rels', rels(book_rels)),
             ('xl/styles.xml', STYLES),
             ('xl/sharedStrings.xml', sst(shared))]
    parts += [('xl/' + target, text) for _, _, target, text in sheets]
    return parts


def script_xlsx(path):
    shared = ['<si><t>Name</t></si>', '<si><t>Text</t></si>', '<si><t>Intro_01</t></si>',
              '<si><t>Welcome to the course</t></si>', '<si><t>Hello world</t></si>',
              '<si><t>Outro</t></si>', '<si><t xml:space="preserve">Hello  world</t></si>',
              '<si><t>Later</t></si>', '<si><t>not read</t></si>',
              '<si><t>First prompt</t></si>', '<si><t>Second prompt</t></si>', '<si><t>Third prompt</t></si>']
    intro = sheet([
        f'<row r="1">{s("A1", 0)}{s("B1", 1)}</row>',
        f'<row r="2">{s("A2", 2)}{s("B2", 3)}<c r="C2"><f>A3+1</f><v>1002</v></c></row>',
        f'<row r="3">{n("A3", 1001)}{s("B3", 4)}</row>',
        f'<row r="4">{s("A4", 5)}{s("B4", 6)}</row>',
        '<row r="5"><c r="A5" s="1"/></row>',
        f'<row r="6">{s("A6", 7)}{s("B6", 8)}</row>'])
    main = sheet([f'<row r="{k}">{s(f"A{k}", 8 + k)}</row>' for k in (1, 2, 3)])
    write_zip(path, book_parts([('Intro', 'rId1', ''), ('Main', 'rId2', '')],
                               [('rId1', 'worksheet', 'worksheets/sheet1.xml', intro),
                                ('rId2', 'worksheet', 'worksheets/sheet2.xml', main)], shared))


def values_xlsx(path):
    shared = ['<si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space="preserve"> and plain</t></r>'
              '<rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si>',
              '<si><t>line1_x000D_line2</t></si>',
              '<si><t xml:space="preserve">  padded  </t></si>',
              '<si><t>far</t></si>']
    values = sheet([
        '<row r="1">' + n('A1', '0.30000000000000004') + n('B1', '1E+20') + n('C1', '-0.5')
        + n('D1', '1.5E-7') + n('E1', '123456789012') + n('F1', '0.0001') + n('G1', '3.141592653589793')
        + n('H1', '-0') + '</row>',
        '<row r="2"><c r="A2" t="b"><v>1</v></c><c r="B2" t="b"><v>0</v></c><c r="C2" t="e"><v>#N/A</v></c>'
        + n('D2', 43831, 1) + n('E2', 43831.5, 2) + n('F2', 0.75, 3) + n('G2', 59, 1) + n('H2', 61, 1) + '</row>',
        f'<row r="3">{s("A3", 0)}<c r="B3" t="inlineStr"><is><t>Inline text</t></is></c>'
        '<c r="C3" t="str"><f>"a"&amp;"bc"</f><v>abc</v></c><c r="D3"><f>6*7</f><v>42</v></c>'
        f'<c r="E3"><f>1+1</f></c>{s("F3", 1)}{s("G3", 2)}</row>',
        '<row><c><v>1</v></c><c><v>2</v></c></row>',
        f'<row r="7">{s("K7", 3)}</row>',
        '<row r="10"><c r="J10" s="1"/></row>'])
    hidden = sheet([f'<row r="1">{n("A1", 5)}</row>'])
    chart = (f'{XML}<chartsheet xmlns="{NS_MAIN}" xmlns:r="{NS_REL}"><sheetViews><sheetView workbookViewId="0"/>'
             '</sheetViews></chartsheet>')
    # The relationships are listed in another order than the tabs: the reader must follow workbook.xml.
    write_zip(path, book_parts([('Values', 'rId3', ''), ('Chart', 'rId1', ''), ('Hidden', 'rId2', ' state="hidden"')],
                               [('rId1', 'chartsheet', 'chartsheets/sheet1.xml', chart),
                                ('rId2', 'worksheet', 'worksheets/sheet2.xml', hidden),
                                ('rId3', 'worksheet', 'worksheets/sheet3.xml', values)], shared))


def dimensions_xlsx(path):
    """Four sheets that each reach from A1 to IV65536: the largest extent an .xls sheet can claim."""
    corner = sheet(['<row r="1"><c r="A1"><v>1</v></c></row>', '<row r="65536"><c r="IV65536"><v>2</v></c></row>'])
    write_zip(path, book_parts([(f'S{k}', f'rId{k}', '') for k in range(1, 5)],
                               [(f'rId{k}', 'worksheet', f'worksheets/sheet{k}.xml', corner) for k in range(1, 5)], ['<si><t/></si>']))


def para(*runs):
    return f'<w:p>{"".join(runs)}</w:p>'


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def cell(*paragraphs, props=''):
    return f'<w:tc>{f"<w:tcPr>{props}</w:tcPr>" if props else ""}{"".join(paragraphs) or para()}</w:tc>'


def table(grid, *rows):
    cols = ''.join('<w:gridCol w:w="3000"/>' for _ in range(grid))
    return (f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>{cols}</w:tblGrid>'
            + ''.join(f'<w:tr>{"".join(r)}</w:tr>' for r in rows) + '</w:tbl>')


def script_docx(path):
    field = ('<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>'
             '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>7</w:t></w:r>'
             '<w:r><w:fldChar w:fldCharType="end"/></w:r>')
    first = table(2,
                  [cell(para(run('Intro_01'))), cell(para(run('Welcome to the course')))],
                  [cell(para(run('Two_Paragraphs'))),
                   cell(para(run('First paragraph')), para(run('Second paragraph')))],
                  [cell(para(run('Empty'))), cell(para())],
                  [cell(para(run('Runs'))),
                   cell(para(run('Hel'), run('lo'), '<w:r><w:tab/></w:r>', run('page '), field,
                             '<w:del w:id="1" w:author="x"><w:r><w:delText>gone</w:delText></w:r></w:del>',
                             '<w:ins w:id="2" w:author="x"><w:r><w:t xml:space="preserve"> added</w:t></w:r></w:ins>',
                             '<w:hyperlink r:id="rIdLink"><w:r><w:t xml:space="preserve"> link</w:t></w:r></w:hyperlink>'))])
    nested = table(1, [cell(para(run('inner')))])
    second = table(3, [cell(para(run('one'))), cell(para(run('two')), nested), cell(para(run('three')))])
    merged = table(2,
                   [cell(para(run('Title')), props='<w:gridSpan w:val="2"/>')],
                   [cell(para(run('A'))), cell(para(run('B')))],
                   [cell(para(run('X')), props='<w:vMerge w:val="restart"/>'), cell(para(run('Y')))],
                   [cell(para(), props='<w:vMerge/>'), cell(para(run('Z')))])
    body = (para(run('Script')) + first + para() + second + para()
            + f'<w:sdt><w:sdtPr/><w:sdtContent>{merged}</w:sdtContent></w:sdt>'
            + '<w:p/><w:sectPr/>')
    document = (f'{XML}<w:document xmlns:w="{NS_W}" xmlns:r="{NS_REL}"><w:body>{body}</w:body></w:document>')
    types = [('/word/document.xml',
              'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml')]
    parts = [('[Content_Types].xml', content_types(types)),
             ('_rels/.rels', rels([('rId1', 'officeDocument', 'word/document.xml')])),
             ('word/document.xml', document),
             ('word/_rels/document.xml.rels',
              f'{XML}<Relationships xmlns="{NS_PKG}"><Relationship Id="rIdLink" Type="{REL}hyperlink" '
              'Target="https://example.invalid/" TargetMode="External"/></Relationships>')]
    write_zip(path, parts)


def formulas_xlsx(path):
    """Sixteen script rows under a header; row 5 holds formulas in both columns."""
    shared = ['<si><t>Name</t></si>', '<si><t>Text</t></si>']
    rows = [f'<row r="1">{s("A1", 0)}{s("B1", 1)}</row>']
    for k in range(2, 18):
        if k == 5:
            rows.append('<row r="5"><c r="A5" t="str"><f>"Row_"&amp;ROW()</f><v>Row_5</v></c>'
                        '<c r="B5" t="str"><f>"Prompt "&amp;ROW()</f><v>Prompt 5</v></c></row>')
        else:
            rows.append(f'<row r="{k}"><c r="A{k}" t="inlineStr"><is><t>Row_{k}</t></is></c>'
                        f'<c r="B{k}" t="inlineStr"><is><t>Prompt {k}</t></is></c></row>')
    write_zip(path, book_parts([('Script', 'rId1', '')],
                               [('rId1', 'worksheet', 'worksheets/sheet1.xml', sheet(rows))], shared))


def cells_xlsx(path):
    """Values that every reader must give the same text (Cells: a date format holding a time, a
    date-time, times, numbers), and merged ranges among the cells a script import reads: A4:A5 in
    the name column (Merged), A3:B3 across a row (Across), and C2:D3 beside the script (Beside)."""
    words = ('Two', 'Three', 'Four', 'Five', 'Six')
    shared = ['<si><t>Name</t></si>', '<si><t>Text</t></si>'] + [f'<si><t>{word}</t></si>' for word in words]
    shared += [f'<si><t>r{k}</t></si>' for k in range(2, 7)]

    def script_rows(merged_cells=()):
        """Rows 2 to 6 named r2 to r6, their texts Two to Six; merged_cells are left empty."""
        rows = [f'<row r="1">{s("A1", 0)}{s("B1", 1)}</row>']
        for k in range(2, 7):
            a = '' if f'A{k}' in merged_cells else s(f'A{k}', 5 + k)
            b = '' if f'B{k}' in merged_cells else s(f'B{k}', k)
            rows.append(f'<row r="{k}">{a}{b}</row>')
        return rows
    cells = sheet([
        f'<row r="1">{s("A1", 0)}{s("B1", 1)}</row>',
        f'<row r="2">{n("A2", 45356.4375, 1)}{s("B2", 2)}</row>',
        f'<row r="3">{n("A3", 45356.4375, 2)}{s("B3", 3)}</row>',
        f'<row r="4">{n("A4", 0.4375, 3)}{s("B4", 4)}</row>',
        f'<row r="5">{n("A5", 45356, 1)}{s("B5", 5)}</row>',
        f'<row r="6">{n("A6", 1001)}{s("B6", 6)}</row>',
        f'<row r="7">{n("A7", "0.30000000000000004")}{s("B7", 7)}</row>',
        f'<row r="8">{n("A8", "1E+20")}{s("B8", 2)}</row>',
        f'<row r="9">{n("A9", 1.25, 3)}{s("B9", 3)}</row>'])
    merged = sheet(script_rows({'A5'}), ['A4:A5'])
    across = sheet(script_rows({'B3'}), ['A3:B3'])
    beside = sheet(script_rows(), ['C2:D3'])
    sheets = [('Cells', cells), ('Merged', merged), ('Across', across), ('Beside', beside)]
    write_zip(path, book_parts([(name, f'rId{k + 1}', '') for k, (name, _) in enumerate(sheets)],
                               [(f'rId{k + 1}', 'worksheet', f'worksheets/sheet{k + 1}.xml', xml)
                                for k, (_, xml) in enumerate(sheets)], shared))


def booleans_xls(source, target):
    """cells.xls with a boolean record for A7 of Cells, as Excel writes a boolean (LibreOffice
    writes a formula): the number record of A7 becomes a boolean True and a record of no meaning."""
    import struct
    data = bytearray(open(source, 'rb').read())
    at = data.index(b'\x03\x02\x0e\x00\x06\x00\x00\x00')   # NUMBER, 14 bytes, row 7, column A
    xf = data[at + 8:at + 10]
    data[at:at + 18] = (struct.pack('<HH', 0x0205, 8) + b'\x06\x00\x00\x00' + xf + b'\x01\x00'
                        + struct.pack('<HH', 0x1111, 2) + b'\x00\x00')
    open(target, 'wb').write(data)


def case_names_xlsx(path):
    """Two rows whose names differ only by case."""
    shared = ['<si><t>Name</t></si>', '<si><t>Text</t></si>', '<si><t>Dup</t></si>', '<si><t>dup</t></si>',
              '<si><t>First</t></si>', '<si><t>Second</t></si>']
    rows = [f'<row r="1">{s("A1", 0)}{s("B1", 1)}</row>', f'<row r="2">{s("A2", 2)}{s("B2", 4)}</row>',
            f'<row r="3">{s("A3", 3)}{s("B3", 5)}</row>']
    write_zip(path, book_parts([('Script', 'rId1', '')],
                               [('rId1', 'worksheet', 'worksheets/sheet1.xml', sheet(rows))], shared))


BASIC_MODULE = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub SaveWithPassword(src As String, dst As String, filt As String)
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = &quot;Hidden&quot;
  args(0).Value = True
  doc = StarDesktop.loadComponentFromURL(ConvertToURL(src), &quot;_blank&quot;, 0, args())
  Dim sargs(1) As New com.sun.star.beans.PropertyValue
  sargs(0).Name = &quot;FilterName&quot;
  sargs(0).Value = filt
  sargs(1).Name = &quot;Password&quot;
  sargs(1).Value = &quot;secret&quot;
  doc.storeToURL(ConvertToURL(dst), sargs())
  doc.close(True)
End Sub
</script:module>"""


def save_with_password(source, target, filter_name):
    """Saves source as target with the password "secret", by a macro in a profile of its own."""
    with tempfile.TemporaryDirectory() as work:
        profile = f'-env:UserInstallation=file://{work}/profile'
        subprocess.run(['soffice', profile, '--headless', '--norestore', '--terminate_after_init'],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        with open(os.path.join(work, 'profile/user/basic/Standard/Module1.xba'), 'w') as module:
            module.write(BASIC_MODULE)
        subprocess.run(['soffice', profile, '--headless', '--norestore',
                        f'macro:///Standard.Module1.SaveWithPassword("{source}","{target}","{filter_name}")'],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)


def encrypted_package(source, target):
    """The container of a password-protected .xlsx: a compound file (here LibreOffice's password.doc)
    whose main stream is named EncryptedPackage, as in the files saved with a password."""
    data = bytearray(open(source, 'rb').read())
    old = 'WordDocument'.encode('utf-16-le') + b'\0\0'
    new = 'EncryptedPackage'.encode('utf-16-le') + b'\0\0'
    at = data.index(old)
    data[at:at + 64] = new.ljust(64, b'\0')
    data[at + 0x40:at + 0x42] = len(new).to_bytes(2, 'little')
    open(target, 'wb').write(data)


def damaged_xls(path):
    """The compound-file signature followed by bytes that are no compound file."""
    import random
    generator = random.Random(16)
    open(path, 'wb').write(b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + bytes(generator.randrange(256) for _ in range(20000)))


def convert(source, fmt):
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(['soffice', f'-env:UserInstallation=file://{work}/profile', '--headless',
                        '--norestore', '--convert-to', fmt, '--outdir', work, source],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        produced = os.path.join(work, os.path.splitext(os.path.basename(source))[0] + '.' + fmt.split(':')[0])
        shutil.copy(produced, os.path.join(HERE, os.path.basename(produced)))


def script_fixtures():
    with tempfile.TemporaryDirectory() as work:
        formulas_xlsx(os.path.join(work, 'formulas.xlsx'))
        convert(os.path.join(work, 'formulas.xlsx'), 'xls')
    case_names_xlsx(os.path.join(HERE, 'case_names.xlsx'))
    cells_xlsx(os.path.join(HERE, 'cells.xlsx'))
    convert(os.path.join(HERE, 'cells.xlsx'), 'xls')
    booleans_xls(os.path.join(HERE, 'cells.xls'), os.path.join(HERE, 'booleans.xls'))
    save_with_password(os.path.join(HERE, 'script.xlsx'), os.path.join(HERE, 'password.xls'), 'MS Excel 97')
    save_with_password(os.path.join(HERE, 'script.docx'), os.path.join(HERE, 'password.doc'), 'MS Word 97')
    encrypted_package(os.path.join(HERE, 'password.doc'), os.path.join(HERE, 'password.xlsx'))
    encrypted_package(os.path.join(HERE, 'password.doc'), os.path.join(HERE, 'password.docx'))
    damaged_xls(os.path.join(HERE, 'damaged.xls'))


if __name__ == '__main__':
    script_fixtures()
    script_xlsx(os.path.join(HERE, 'script.xlsx'))
    values_xlsx(os.path.join(HERE, 'values.xlsx'))
    script_docx(os.path.join(HERE, 'script.docx'))
    convert(os.path.join(HERE, 'script.xlsx'), 'xls')
    convert(os.path.join(HERE, 'script.docx'), 'doc')
    with tempfile.TemporaryDirectory() as work:
        dimensions_xlsx(os.path.join(work, 'dimensions.xlsx'))
        convert(os.path.join(work, 'dimensions.xlsx'), 'xls')
