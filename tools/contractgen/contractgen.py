#!/usr/bin/env python3
"""Generates the C++ of SOAP contracts from contract description files.

Two kinds of output (format and build: docs/contract-descriptions.md):

  catalogue NAME  every type the description files declare, once: one C++
                  class per XML type, for all the units that use the catalogue;
  unit NAME       one unit over the catalogue: its names for the types its
                  interface reaches, the typed proxy of the interface and its
                  registrations as constant tables.

Both read the same description files (the catalogue's, with the units'
interfaces and unit blocks). A file is rewritten only when its text changes,
so regenerating touches nothing that did not change. The generator stops with
file:line on any error in the descriptions.
"""
import argparse
import os
import sys

from emit_catalogo import CatalogueEmitter
from emit_unidade import UnitEmitter
from model import DescError
from parse import read


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def generate(kind, name, files):
    """{file name: text} of a catalogue or a unit."""
    desc = read(files)
    if kind == 'catalogue':
        return CatalogueEmitter(desc.catalogue_view(name)).files()
    return UnitEmitter(desc.unit_view(name)).files()


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('kind', choices=('catalogue', 'unit'))
    ap.add_argument('name', help='name of the catalogue or unit to generate')
    ap.add_argument('--out', required=True, help='output folder')
    ap.add_argument('files', nargs='+', help='description files')
    args = ap.parse_args(argv)
    try:
        outputs = generate(args.kind, args.name, args.files)
    except DescError as e:
        print('contractgen: %s' % e, file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    for file_name, text in outputs.items():
        write_if_changed(os.path.join(args.out, file_name), text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
