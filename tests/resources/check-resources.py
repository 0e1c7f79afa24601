#!/usr/bin/env python3
"""Reads the resources back out of a built Strandel.exe and checks what the resource compiler can
get wrong unnoticed and what the program's windows, menus and loader rely on: the style and class
of every dialog and control, the About menu string alone in its block, no application title, the
icon's size and depth, the languages, the version block and the manifest.

Usage: check-resources.py Strandel.exe resource.h VERSION
The ids come from resource.h, the version (four dotted numbers) from the build.
Prints every difference and exits with 1 when there is any, 0 when all match.
"""

import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

JAPANESE = 0x0411
ENGLISH_US = 0x0409

IDOK = 1
NO_ID = -1
# The string that would name the application instead of the executable's file name.
AFX_IDS_APP_TITLE = 0xE000

# The dialog manager knows the system classes by these atoms; a class given by name is stored as
# text, which a template must not hold.
BUTTON, EDIT, STATIC = 0x0080, 0x0081, 0x0082
DS_SETFONT = 0x40
SS_TYPEMASK, SS_ICON = 0x1F, 0x03

# Dialog: (extended style, style, [(control id, class atom, style), ...] in template order).
# windres changes style bits of its shorthand statements, so every style is checked whole.
EXPECTED_DIALOGS = {
    'IDD_MAIN_DIALOG': (0x00040010, 0x90CA00C0, [
        ('IDOK', BUTTON, 0x50010001),
        ('IDC_STATUS_TEXT', STATIC, 0x50020001),
        ('IDC_COUNT_EDIT', EDIT, 0x50810080),
        (NO_ID, STATIC, 0x50020000),
    ]),
    'IDD_ABOUT_DIALOG': (0, 0x80C800C8, [
        (NO_ID, STATIC, 0x50000003),
        (NO_ID, STATIC, 0x50020080),
        (NO_ID, STATIC, 0x50020000),
        ('IDOK', BUTTON, 0x50030001),
    ]),
}

ABOUT_MENU_TEXT = 'バージョン情報 Strandel(&A)...'

ICON_SIZE = 90
ICON_BITS = 32
ICON_IMAGE_BYTES = 33520

VERSION_STRING_BLOCK = '041103a4'
# The version block's texts besides the version itself.
VERSION_TEXTS = {
    'CompanyName': 'TODO: <会社名>',
    'FileDescription': 'TODO: <ファイルの説明>',
    'InternalName': 'Strandel.exe',
    'OriginalFilename': 'Strandel.exe',
    'ProductName': 'TODO: <製品名>',
}
TRANSLATION = '0x0411 0x03a4'


def read_ids(header):
    """The numeric #defines of resource.h, by name."""
    ids = {'IDOK': IDOK}
    with open(header, encoding='utf-8') as text:
        for name, value in re.findall(r'^#define\s+(\w+)\s+(0x[0-9A-Fa-f]+|\d+)\s*$',
                                      text.read(), re.MULTILINE):
            ids[name] = int(value, 0)
    return ids


def read_resources(path):
    """The PE file and its resources as {(type, id): {language: bytes}}."""
    pe = pefile.PE(path)
    if not hasattr(pe, 'DIRECTORY_ENTRY_RESOURCE'):
        raise ValueError('the executable has no resources')
    resources = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                resources.setdefault((kind.id, name.id), {})[language.id] = \
                    pe.get_data(entry.OffsetToData, entry.Size)
    return pe, resources


class TemplateReader:
    """Little-endian reads from a dialog template at a moving position."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        values = struct.unpack_from('<' + fmt, self.data, self.pos)
        self.pos += struct.calcsize('<' + fmt)
        return values

    def text(self):
        end = self.pos
        while self.data[end:end + 2] != b'\0\0':
            end += 2
        value = self.data[self.pos:end].decode('utf-16-le')
        self.pos = end + 2
        return value

    def name_or_number(self):
        """None when absent, an int for a number (such as a class atom), else the text."""
        first, = struct.unpack_from('<H', self.data, self.pos)
        if first == 0:
            self.pos += 2
            return None
        if first == 0xFFFF:
            self.pos += 2
            return self.take('H')[0]
        return self.text()


def parse_dialog(data):
    """(extended style, style, [(id, class, title, style), ...]) of an extended template."""
    r = TemplateReader(data)
    version, signature, _, ex_style, style, count = r.take('HHIIIH')
    if (version, signature) != (1, 0xFFFF):
        raise ValueError('not an extended dialog template')
    r.take('hhhh')
    r.name_or_number()  # menu
    r.name_or_number()  # class
    r.text()  # caption
    if style & DS_SETFONT:
        r.take('HHBB')
        r.text()
    controls = []
    for _ in range(count):
        r.pos = (r.pos + 3) // 4 * 4
        _, _, control_style, _, _, _, _, ident = r.take('IIIhhhhi')
        cls = r.name_or_number()
        title = r.name_or_number()
        extra_bytes, = r.take('H')
        r.pos += extra_bytes
        controls.append((ident, cls, title, control_style))
    return ex_style, style, controls


def check_languages(resources, problems):
    """Every resource is Japanese, in that language alone; the manifest is English (US)."""
    for (kind, ident), versions in sorted(resources.items()):
        expected = ENGLISH_US if kind == pefile.RESOURCE_TYPE['RT_MANIFEST'] else JAPANESE
        if list(versions) != [expected]:
            problems.append('resource type %d id %d has languages %s, expected only 0x%04X'
                            % (kind, ident, ', '.join('0x%04X' % v for v in versions), expected))


def resource(resources, kind, ident, what, problems):
    versions = resources.get((pefile.RESOURCE_TYPE[kind], ident))
    if not versions:
        problems.append('%s is missing' % what)
        return None
    return next(iter(versions.values()))


def check_dialogs(resources, ids, problems):
    for name, (ex_style, style, controls) in EXPECTED_DIALOGS.items():
        what = '%s (%d)' % (name, ids[name])
        data = resource(resources, 'RT_DIALOG', ids[name], what, problems)
        if data is None:
            continue
        found_ex_style, found_style, found = parse_dialog(data)
        if (found_ex_style, found_style) != (ex_style, style):
            problems.append('%s: styles 0x%08X, 0x%08X, expected 0x%08X, 0x%08X'
                            % (what, found_ex_style, found_style, ex_style, style))
        if len(found) != len(controls):
            problems.append('%s: %d controls, expected %d' % (what, len(found), len(controls)))
        for number, (want, have) in enumerate(zip(controls, found), 1):
            ident, cls, control_style = want
            want = (ids.get(ident, ident), cls, control_style)
            have_ident, have_cls, title, have_style = have
            if (have_ident, have_cls, have_style) != want:
                problems.append('%s control %d: id %d, class %r, style 0x%08X; expected id %d, '
                                'class 0x%04X, style 0x%08X'
                                % ((what, number, have_ident, have_cls, have_style) + want))
            # The dialog manager loads an icon control's icon by the number in its title.
            if cls == STATIC and control_style & SS_TYPEMASK == SS_ICON and \
                    title != ids['IDI_APP_ICON']:
                problems.append('%s control %d shows %r, expected icon %d'
                                % (what, number, title, ids['IDI_APP_ICON']))


def check_strings(pe, ids, problems):
    """The About menu text alone in its block, and no application title anywhere."""
    about = ids['IDS_ABOUT_MENU']
    blocks = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id == pefile.RESOURCE_TYPE['RT_STRING']:
            blocks = {block.id: block.directory.strings for block in kind.directory.entries}
    strings = blocks.get(about // 16 + 1, {})
    if strings != {about: ABOUT_MENU_TEXT}:
        problems.append('string block %d (ids %d to %d) holds %r, expected only string %d %r'
                        % (about // 16 + 1, about // 16 * 16, about // 16 * 16 + 15, strings,
                           about, ABOUT_MENU_TEXT))
    for block in blocks.values():
        if AFX_IDS_APP_TITLE in block:
            problems.append('string 0x%X (application title) should not exist, found %r'
                            % (AFX_IDS_APP_TITLE, block[AFX_IDS_APP_TITLE]))


def check_icon(resources, ids, problems):
    group = resource(resources, 'RT_GROUP_ICON', ids['IDI_APP_ICON'], 'icon group', problems)
    if group is None:
        return
    _, _, count = struct.unpack_from('<HHH', group)
    width, height, _, _, _, bits, size, image_id = struct.unpack_from('<BBBBHHIH', group, 6)
    if (count, width, height, bits, size) != (1, ICON_SIZE, ICON_SIZE, ICON_BITS,
                                              ICON_IMAGE_BYTES):
        problems.append('icon group: %d images, the first %dx%d, %d bits, %d bytes; expected '
                        'one of %dx%d, %d bits, %d bytes'
                        % (count, width, height, bits, size, ICON_SIZE, ICON_SIZE, ICON_BITS,
                           ICON_IMAGE_BYTES))
    image = resource(resources, 'RT_ICON', image_id, 'icon image %d' % image_id, problems)
    if image is None:
        return
    _, width, height, _, bits = struct.unpack_from('<IiiHH', image)
    # The bitmap's height counts the image and its mask.
    if (len(image), width, height, bits) != (ICON_IMAGE_BYTES, ICON_SIZE, 2 * ICON_SIZE,
                                             ICON_BITS):
        problems.append('icon image: %d bytes, %dx%d, %d bits; expected %d bytes, %dx%d, %d bits'
                        % (len(image), width, height // 2, bits, ICON_IMAGE_BYTES, ICON_SIZE,
                           ICON_SIZE, ICON_BITS))


def check_version(pe, version, problems):
    numbers = [int(n) for n in version.split('.')]
    high, low = numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]
    fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, 'VS_FIXEDFILEINFO') else None
    if fixed is None:
        problems.append('version block is missing')
        return
    expected = dict(FileVersionMS=high, FileVersionLS=low, ProductVersionMS=high,
                    ProductVersionLS=low, FileFlagsMask=0x3F, FileFlags=0, FileOS=4, FileType=1,
                    FileSubtype=0, FileDateMS=0, FileDateLS=0)
    for field, value in expected.items():
        if getattr(fixed, field) != value:
            problems.append('version block: %s is 0x%X, expected 0x%X'
                            % (field, getattr(fixed, field), value))

    tables, translations = {}, []
    for info in getattr(pe, 'FileInfo', [[]])[0]:
        for table in getattr(info, 'StringTable', []):
            tables[table.LangID.decode()] = {key.decode(): value.decode()
                                             for key, value in table.entries.items()}
        for var in getattr(info, 'Var', []):
            translations.append(var.entry.get(b'Translation'))
    if list(tables) != [VERSION_STRING_BLOCK]:
        problems.append('version block: string tables %s, expected only %s'
                        % (list(tables), VERSION_STRING_BLOCK))
    strings = tables.get(VERSION_STRING_BLOCK, {})
    expected_strings = dict(VERSION_TEXTS, FileVersion=version, ProductVersion=version)
    for name in sorted(set(strings) | set(expected_strings)):
        if strings.get(name) != expected_strings.get(name):
            problems.append('version block: %s is %r, expected %r'
                            % (name, strings.get(name), expected_strings.get(name)))
    if translations != [TRANSLATION]:
        problems.append('version block: Translation %r, expected %r'
                        % (translations, [TRANSLATION]))


def check_manifest(resources, problems):
    data = resource(resources, 'RT_MANIFEST', 1, 'manifest 1', problems)
    if data is None:
        return
    root = ElementTree.fromstring(data)

    def elements(name):
        return [e for e in root.iter() if e.tag.rsplit('}', 1)[-1] == name]

    levels = [e.attrib for e in elements('requestedExecutionLevel')]
    if levels != [{'level': 'asInvoker', 'uiAccess': 'false'}]:
        problems.append('manifest: requestedExecutionLevel is %s, expected one with '
                        'level asInvoker and uiAccess false' % levels)
    dpi_aware = [(e.text or '').strip() for e in elements('dpiAware')]
    if dpi_aware != ['true']:
        problems.append('manifest: dpiAware is %s, expected true' % dpi_aware)
    # Without this dependency the controls keep their classic look.
    if any(e.attrib.get('name') == 'Microsoft.Windows.Common-Controls'
           for e in elements('assemblyIdentity')):
        problems.append('manifest: depends on Microsoft.Windows.Common-Controls')


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, header, version = sys.argv[1:]
    problems = []
    try:
        ids = read_ids(header)
        pe, resources = read_resources(exe)
        check_languages(resources, problems)
        check_dialogs(resources, ids, problems)
        check_strings(pe, ids, problems)
        check_icon(resources, ids, problems)
        check_version(pe, version, problems)
        check_manifest(resources, problems)
    except (OSError, ValueError, KeyError, struct.error, pefile.PEFormatError,
            ElementTree.ParseError) as error:
        problems.append('cannot read the resources: %s' % (error or type(error).__name__))
    for problem in problems:
        print(problem)
    if problems:
        print('%d resource differences in %s' % (len(problems), exe))
        sys.exit(1)
    print('resources of %s match' % exe)


if __name__ == '__main__':
    main()
