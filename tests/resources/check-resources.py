#!/usr/bin/env python3
"""Reads the resources back out of a built Strandel.exe and compares them, field by field, with
what the program's windows, menus and loader expect: both dialog templates, the About menu string,
the icon, the version block and the manifest.

Usage: check-resources.py Strandel.exe
Prints every difference and exits with 1 when there is any, 0 when all match.
"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_ICON = 3
RT_DIALOG = 5
RT_STRING = 6
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

JAPANESE = 0x0411
ENGLISH_US = 0x0409

DS_SETFONT = 0x40
BUTTON, EDIT, STATIC = 0x0080, 0x0081, 0x0082
IDOK = 1
NO_ID = 0xFFFFFFFF  # -1 as the template's 32-bit control id
IDC_COUNT_EDIT = 1000
IDC_STATUS_TEXT = 1001
IDI_APP_ICON = 128
IDS_ABOUT_MENU = 101
AFX_IDS_APP_TITLE = 0xE000

# A control title that is free text as long as it is one non-empty line.
ANY_ONE_LINE = object()


def control(ident, cls, title, x, y, cx, cy, style):
    return dict(helpID=0, exStyle=0, style=style, x=x, y=y, cx=cx, cy=cy, id=ident,
                windowClass=cls, title=title, extraCount=0)


EXPECTED_DIALOGS = {
    102: dict(
        header=dict(dlgVer=1, signature=0xFFFF, helpID=0, exStyle=0x00040010, style=0x90CA00C0,
                    x=0, y=0, cx=138, cy=87, menu=None, windowClass=None, title='Strandel',
                    pointsize=12, weight=400, italic=0, charset=128, typeface='ＭＳ Ｐ明朝'),
        controls=[
            control(IDOK, BUTTON, 'OK', 44, 63, 50, 16, 0x50010001),
            control(IDC_STATUS_TEXT, STATIC, 'テキストファイルをここへドラッグする',
                    7, 7, 124, 21, 0x50020001),
            control(IDC_COUNT_EDIT, EDIT, '', 79, 33, 40, 14, 0x50810080),
            control(NO_ID, STATIC, '，で連結する行数', 11, 33, 62, 14, 0x50020000),
        ]),
    100: dict(
        header=dict(dlgVer=1, signature=0xFFFF, helpID=0, exStyle=0, style=0x80C800C8,
                    x=0, y=0, cx=235, cy=55, menu=None, windowClass=None,
                    title='バージョン情報 Strandel',
                    pointsize=9, weight=0, italic=0, charset=1, typeface='MS UI Gothic'),
        controls=[
            control(NO_ID, STATIC, IDI_APP_ICON, 11, 17, 20, 20, 0x50000003),
            control(NO_ID, STATIC, 'Strandel Version 1.0', 40, 10, 119, 8, 0x50020080),
            control(NO_ID, STATIC, ANY_ONE_LINE, 40, 25, 119, 8, 0x50020000),
            control(IDOK, BUTTON, 'OK', 178, 7, 50, 16, 0x50030001),
        ]),
}

ABOUT_MENU_TEXT = 'バージョン情報 Strandel(&A)...'

ICON_SIZE = 90
ICON_BITS = 32
ICON_IMAGE_BYTES = 40 + ICON_SIZE * ICON_SIZE * 4 + ICON_SIZE * 12

EXPECTED_FIXED_VERSION = dict(
    signature=0xFEEF04BD, strucVersion=0x00010000,
    fileVersionMS=0x00010000, fileVersionLS=0x00000001,
    productVersionMS=0x00010000, productVersionLS=0x00000001,
    fileFlagsMask=0x3F, fileFlags=0, fileOS=4, fileType=1, fileSubtype=0,
    fileDateMS=0, fileDateLS=0)

VERSION_STRING_BLOCK = '041103a4'
EXPECTED_VERSION_STRINGS = {
    'CompanyName': 'TODO: <会社名>',
    'FileDescription': 'TODO: <ファイルの説明>',
    'FileVersion': '1.0.0.1',
    'InternalName': 'Strandel.exe',
    'OriginalFilename': 'Strandel.exe',
    'ProductName': 'TODO: <製品名>',
    'ProductVersion': '1.0.0.1',
}
EXPECTED_TRANSLATION = struct.pack('<HH', 0x0411, 0x03A4)


class Reader:
    """Little-endian reads from a byte string at a moving position."""

    def __init__(self, data, pos=0):
        self.data = data
        self.pos = pos

    def take(self, fmt):
        values = struct.unpack_from('<' + fmt, self.data, self.pos)
        self.pos += struct.calcsize('<' + fmt)
        return values if len(values) > 1 else values[0]

    def align(self, n):
        self.pos = (self.pos + n - 1) // n * n

    def utf16z(self):
        end = self.pos
        while self.data[end:end + 2] != b'\0\0':
            end += 2
            if end >= len(self.data):
                raise ValueError('unterminated UTF-16 text')
        text = self.data[self.pos:end].decode('utf-16-le')
        self.pos = end + 2
        return text

    def sz_or_ord(self):
        """None for an absent name, an int for an ordinal, else the text."""
        first = self.take('H')
        if first == 0:
            return None
        if first == 0xFFFF:
            return self.take('H')
        self.pos -= 2
        return self.utf16z()


def read_resources(image):
    """Returns {(type, name): {language: bytes}} from a PE file's resource directory."""
    if image[:2] != b'MZ':
        raise ValueError('not an executable: no MZ header')
    pe = struct.unpack_from('<I', image, 0x3C)[0]
    if image[pe:pe + 4] != b'PE\0\0':
        raise ValueError('not a PE file')
    sections_count, optional_size = struct.unpack_from('<H12xH', image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from('<H', image, optional)[0]
    if magic not in (0x10B, 0x20B):
        raise ValueError('unknown optional header 0x%X' % magic)
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva, resource_size = struct.unpack_from('<II', image, directories + 2 * 8)
    if resource_size == 0:
        raise ValueError('the executable has no resources')

    sections = []
    for i in range(sections_count):
        virtual_size, rva, raw_size, raw_offset = struct.unpack_from(
            '<8xIIII', image, optional + optional_size + i * 40)
        sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def offset_of(rva):
        for start, size, raw in sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError('RVA 0x%X lies in no section' % rva)

    root = offset_of(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from('<12xHH', image, root + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from('<II', image, root + directory + 16 + i * 8)
            if name & 0x80000000:
                length_at = root + (name & 0x7FFFFFFF)
                length = struct.unpack_from('<H', image, length_at)[0]
                name = image[length_at + 2:length_at + 2 + 2 * length].decode('utf-16-le')
            yield name, target

    resources = {}
    for kind, kind_dir in entries(0):
        for name, name_dir in entries(kind_dir & 0x7FFFFFFF):
            for language, data_entry in entries(name_dir & 0x7FFFFFFF):
                data_rva, size = struct.unpack_from('<II', image, root + data_entry)
                start = offset_of(data_rva)
                resources.setdefault((kind, name), {})[language] = image[start:start + size]
    return resources


def parse_dialog_ex(data):
    r = Reader(data)
    header = dict(zip(('dlgVer', 'signature', 'helpID', 'exStyle', 'style', 'cDlgItems',
                       'x', 'y', 'cx', 'cy'), r.take('HHIIIHhhhh')))
    if header['dlgVer'] != 1 or header['signature'] != 0xFFFF:
        return header, []
    header['menu'] = r.sz_or_ord()
    header['windowClass'] = r.sz_or_ord()
    header['title'] = r.utf16z()
    if header['style'] & DS_SETFONT:
        header['pointsize'], header['weight'], header['italic'], header['charset'] = r.take('HHBB')
        header['typeface'] = r.utf16z()
    controls = []
    for _ in range(header['cDlgItems']):
        r.align(4)
        item = dict(zip(('helpID', 'exStyle', 'style', 'x', 'y', 'cx', 'cy', 'id'),
                        r.take('IIIhhhhI')))
        item['windowClass'] = r.sz_or_ord()
        title = r.sz_or_ord()
        item['title'] = '' if title is None else title
        item['extraCount'] = r.take('H')
        r.pos += item['extraCount']
        controls.append(item)
    header['unreadBytes'] = len(data) - r.pos
    return header, controls


# Fields made of bits or atoms read best in hexadecimal; sizes and positions in decimal.
HEX_FIELDS = {'signature', 'exStyle', 'style', 'id', 'windowClass', 'title', 'strucVersion',
              'fileVersionMS', 'fileVersionLS', 'productVersionMS', 'productVersionLS',
              'fileFlagsMask', 'fileFlags'}


def show(field, value):
    if isinstance(value, int) and field in HEX_FIELDS:
        return '0x%X' % value
    return repr(value)


def compare_fields(where, expected, found, problems):
    for field, want in expected.items():
        have = found.get(field, '(missing)')
        if want is ANY_ONE_LINE:
            if not isinstance(have, str) or not have or '\n' in have or '\r' in have:
                problems.append('%s: %s should be one line of text, found %r'
                                % (where, field, have))
        elif have != want:
            problems.append('%s: %s is %s, expected %s'
                            % (where, field, show(field, have), show(field, want)))


def single_language(resources, kind, name, language, what, problems):
    """The data of a resource that must exist in exactly one language, or None."""
    versions = resources.get((kind, name))
    if not versions:
        problems.append('%s is missing' % what)
        return None
    if list(versions) != [language]:
        problems.append('%s has languages %s, expected only 0x%04X'
                        % (what, ', '.join('0x%04X' % v for v in versions), language))
        return versions.get(language)
    return versions[language]


def check_dialogs(resources, problems):
    for ident, expected in EXPECTED_DIALOGS.items():
        what = 'dialog %d' % ident
        data = single_language(resources, RT_DIALOG, ident, JAPANESE, what, problems)
        if data is None:
            continue
        header, controls = parse_dialog_ex(data)
        expected_header = dict(expected['header'], cDlgItems=len(expected['controls']))
        compare_fields(what, expected_header, header, problems)
        if not 0 <= header.get('unreadBytes', 0) <= 3:
            problems.append('%s: %d bytes after the last control, expected at most padding'
                            % (what, header['unreadBytes']))
        for number, (want, have) in enumerate(zip(expected['controls'], controls), 1):
            compare_fields('%s control %d' % (what, number), want, have, problems)


def string_block(resources, block, what, problems, required=True):
    versions = resources.get((RT_STRING, block))
    if not versions:
        if required:
            problems.append('%s: string block %d is missing' % (what, block))
        return None
    if list(versions) != [JAPANESE]:
        problems.append('%s: string block %d has languages %s, expected only 0x0411'
                        % (what, block, ', '.join('0x%04X' % v for v in versions)))
    r = Reader(next(iter(versions.values())))
    texts = []
    for _ in range(16):
        length = r.take('H')
        texts.append(r.data[r.pos:r.pos + 2 * length].decode('utf-16-le'))
        r.pos += 2 * length
    return texts


def check_strings(resources, problems):
    block, index = IDS_ABOUT_MENU // 16 + 1, IDS_ABOUT_MENU % 16
    texts = string_block(resources, block, 'string %d' % IDS_ABOUT_MENU, problems)
    if texts is not None:
        if texts[index] != ABOUT_MENU_TEXT:
            problems.append('string %d is %r, expected %r'
                            % (IDS_ABOUT_MENU, texts[index], ABOUT_MENU_TEXT))
        for i, text in enumerate(texts):
            if i != index and text:
                problems.append('string %d shares its block: string %d is %r'
                                % (IDS_ABOUT_MENU, (block - 1) * 16 + i, text))
    # Without this string the application takes its name from the executable's file name.
    block, index = AFX_IDS_APP_TITLE // 16 + 1, AFX_IDS_APP_TITLE % 16
    texts = string_block(resources, block, 'application title', problems, required=False)
    if texts is not None and texts[index]:
        problems.append('string 0x%X (application title) should not exist, found %r'
                        % (AFX_IDS_APP_TITLE, texts[index]))


def check_icon(resources, problems):
    group = single_language(resources, RT_GROUP_ICON, IDI_APP_ICON, JAPANESE,
                            'icon group %d' % IDI_APP_ICON, problems)
    if group is None:
        return
    r = Reader(group)
    reserved, kind, count = r.take('HHH')
    compare_fields('icon group %d' % IDI_APP_ICON, dict(reserved=0, type=1, count=1),
                   dict(reserved=reserved, type=kind, count=count), problems)
    if count < 1:
        return
    entry = dict(zip(('width', 'height', 'colorCount', 'reserved', 'planes', 'bitCount',
                      'bytesInRes', 'id'), r.take('BBBBHHIH')))
    compare_fields('icon group %d entry' % IDI_APP_ICON,
                   dict(width=ICON_SIZE, height=ICON_SIZE, colorCount=0, reserved=0, planes=1,
                        bitCount=ICON_BITS, bytesInRes=ICON_IMAGE_BYTES), entry, problems)
    what = 'icon image %d' % entry['id']
    image = single_language(resources, RT_ICON, entry['id'], JAPANESE, what, problems)
    if image is None:
        return
    if len(image) != ICON_IMAGE_BYTES:
        problems.append('%s is %d bytes, expected %d' % (what, len(image), ICON_IMAGE_BYTES))
    if len(image) >= 16:
        size, width, height, planes, bits = struct.unpack_from('<IiiHH', image)
        compare_fields(what, dict(headerSize=40, width=ICON_SIZE, height=2 * ICON_SIZE,
                                  planes=1, bitCount=ICON_BITS),
                       dict(headerSize=size, width=width, height=height, planes=planes,
                            bitCount=bits), problems)


def parse_version_node(r, end_of_parent):
    """One node of a version block: (key, value, children); text values come back as str."""
    start = r.pos
    length, value_length, kind = r.take('HHH')
    key = r.utf16z()
    r.align(4)
    if kind == 1:
        value = r.data[r.pos:r.pos + 2 * value_length].decode('utf-16-le')
        r.pos += 2 * value_length
        if value.endswith('\0'):
            value = value[:-1]
    else:
        value = r.data[r.pos:r.pos + value_length]
        r.pos += value_length
    children = {}
    end = min(start + length, end_of_parent)
    r.align(4)
    while r.pos < end:
        child_key, child_value, grandchildren = parse_version_node(r, end)
        children[child_key] = (child_value, grandchildren)
        r.align(4)
    r.pos = end
    return key, value, children


def check_version(resources, problems):
    data = single_language(resources, RT_VERSION, 1, JAPANESE, 'version block 1', problems)
    if data is None:
        return
    key, fixed, children = parse_version_node(Reader(data), len(data))
    if key != 'VS_VERSION_INFO' or len(fixed) != 52:
        problems.append('version block: root is %r with %d value bytes, expected '
                        "'VS_VERSION_INFO' with 52" % (key, len(fixed)))
        return
    names = ('signature', 'strucVersion', 'fileVersionMS', 'fileVersionLS', 'productVersionMS',
             'productVersionLS', 'fileFlagsMask', 'fileFlags', 'fileOS', 'fileType',
             'fileSubtype', 'fileDateMS', 'fileDateLS')
    compare_fields('version block', EXPECTED_FIXED_VERSION,
                   dict(zip(names, struct.unpack('<13I', fixed))), problems)

    string_tables = children.get('StringFileInfo', (None, {}))[1]
    if list(string_tables) != [VERSION_STRING_BLOCK]:
        problems.append('version block: string tables %s, expected only %r'
                        % (list(string_tables), VERSION_STRING_BLOCK))
    strings = {name: value for name, (value, _) in
               string_tables.get(VERSION_STRING_BLOCK, (None, {}))[1].items()}
    if strings != EXPECTED_VERSION_STRINGS:
        for name in sorted(set(strings) | set(EXPECTED_VERSION_STRINGS)):
            if strings.get(name) != EXPECTED_VERSION_STRINGS.get(name):
                problems.append('version block: %s is %r, expected %r'
                                % (name, strings.get(name), EXPECTED_VERSION_STRINGS.get(name)))

    variables = children.get('VarFileInfo', (None, {}))[1]
    translation = variables.get('Translation', (None, {}))[0]
    if translation != EXPECTED_TRANSLATION:
        problems.append('version block: Translation is %r, expected %r'
                        % (translation, EXPECTED_TRANSLATION))


def check_manifest(resources, problems):
    data = single_language(resources, RT_MANIFEST, 1, ENGLISH_US, 'manifest 1', problems)
    if data is None:
        return
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        problems.append('manifest: not well-formed XML (%s)' % error)
        return

    def local(element):
        return element.tag.rsplit('}', 1)[-1]

    levels = [e.attrib for e in root.iter() if local(e) == 'requestedExecutionLevel']
    if levels != [{'level': 'asInvoker', 'uiAccess': 'false'}]:
        problems.append('manifest: requestedExecutionLevel is %s, expected one with '
                        'level asInvoker and uiAccess false' % levels)
    dpi_aware = [(e.text or '').strip() for e in root.iter() if local(e) == 'dpiAware']
    if dpi_aware != ['true']:
        problems.append('manifest: dpiAware is %s, expected true' % dpi_aware)
    for e in root.iter():
        if local(e) == 'assemblyIdentity' and \
                e.attrib.get('name') == 'Microsoft.Windows.Common-Controls':
            problems.append('manifest: depends on Microsoft.Windows.Common-Controls')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    problems = []
    try:
        with open(sys.argv[1], 'rb') as exe:
            resources = read_resources(exe.read())
        for check in (check_dialogs, check_strings, check_icon, check_version, check_manifest):
            check(resources, problems)
    except (OSError, ValueError, KeyError, struct.error) as error:
        problems.append('cannot read the resources: %s' % (error or type(error).__name__))
    for problem in problems:
        print(problem)
    if problems:
        print('%d resource differences in %s' % (len(problems), sys.argv[1]))
        sys.exit(1)
    print('resources of %s match' % sys.argv[1])


if __name__ == '__main__':
    main()
