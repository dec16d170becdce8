"""Tests of tools/contractgen itself: the C++ it writes for a small catalogue and
its units, compared with golden files, and the errors it stops the build with.

Run by ctest; with CONTRACTGEN_ATUALIZA=1 the golden files are rewritten from
the generator's output (review the diff before committing them).
"""
import difflib
import os
import sys
import tempfile
import textwrap
import unittest

AQUI = os.path.dirname(os.path.abspath(__file__))
RAIZ = os.path.abspath(os.path.join(AQUI, '..', '..', '..'))
sys.path.insert(0, os.path.join(RAIZ, 'tools', 'contractgen'))

import contractgen  # noqa: E402
from model import DescError  # noqa: E402

DESCRICOES = [os.path.join(AQUI, 'descricoes', f) for f in ('frota.desc', 'pessoas.desc', 'servicos.desc', 'consultas.desc')]
ESPERADO = os.path.join(AQUI, 'esperado')


class Golden(unittest.TestCase):
    """The generated files of the sample catalogue and units, byte for byte."""

    def compara(self, kind, name):
        saida = contractgen.generate(kind, name, DESCRICOES)
        pasta = os.path.join(ESPERADO, name)
        if os.environ.get('CONTRACTGEN_ATUALIZA') == '1':
            os.makedirs(pasta, exist_ok=True)
            for f in os.listdir(pasta):
                os.remove(os.path.join(pasta, f))
            for f, texto in saida.items():
                with open(os.path.join(pasta, f), 'w', encoding='utf-8') as arq:
                    arq.write(texto)
        self.assertEqual(sorted(saida), sorted(os.listdir(pasta)), 'files generated for %s' % name)
        for f, texto in sorted(saida.items()):
            with open(os.path.join(pasta, f), encoding='utf-8') as arq:
                esperado = arq.read()
            if texto != esperado:
                diff = ''.join(difflib.unified_diff(esperado.splitlines(True), texto.splitlines(True),
                                                    'esperado/%s/%s' % (name, f), 'gerado/' + f))
                self.fail('%s differs from its golden file:\n%s' % (f, diff))

    def test_catalogo(self):
        self.compara('catalogue', 'amostra')

    def test_unidade(self):
        self.compara('unit', 'alfa')

    def test_unidade_com_nomes_proprios(self):
        self.compara('unit', 'beta')

    def test_unidade_com_namespaces_inteiros_sem_estilo_nem_endereco(self):
        self.compara('unit', 'gama')

    def test_unidade_de_varias_interfaces_sem_entradas_e_com_nomes_proprios(self):
        self.compara('unit', 'delta')


class Erros(unittest.TestCase):
    """Descriptions the generator refuses, each with the file and line at fault."""

    CATALOGO = textwrap.dedent('''\
        catalogue t
          cpp-namespace t::catalogo
          settings T
        ''')
    UNIDADE = textwrap.dedent('''\
        interface I action I/%operationName%
        operation Op returns R@N
          p                 A

        unit u
          cpp-namespace t::u
          register Registra
          interface I
          settings T
        ''')
    TIPOS = textwrap.dedent('''\
        namespace N
        contract A
          B                 int
        result R of A
        ''')

    CASOS = [
        # (what, files as {name: text}, kind, name, file, line, message part)
        ('unknown type', {'a.desc': TIPOS.replace('B                 int', 'B                 Nada')},
         'catalogue', 't', 'a.desc', 3, 'unknown type Nada'),
        ('members out of ordinal order', {'a.desc': TIPOS.replace('  B                 int', '  b  int\n  C  int')},
         'catalogue', 't', 'a.desc', 2, 'not in ordinal order (b before C)'),
        ('namesake without namespace', {'a.desc': TIPOS.replace('result R of A', 'result R of A@N'),
                                        'm.desc': 'namespace M\ncontract A class A3 twin A4\n  X  A\n'},
         'catalogue', 't', 'm.desc', 3, 'A exists in several namespaces (N, M); write NAME@NAMESPACE'),
        ('two classes of one name', {'a.desc': TIPOS + 'namespace M\ncontract Z class A2\n'},
         'catalogue', 't', 'a.desc', 6, 'class name A2 of Z (M) is taken by A (N)'),
        ('nullable string', {'a.desc': TIPOS.replace('B                 int', 'B  string nullable')},
         'catalogue', 't', 'a.desc', 3, 'B of kind String is nillable already'),
        ('setting given twice', {'a.desc': TIPOS, 'u.desc': UNIDADE + '  settings T\n'},
         'unit', 'u', 'u.desc', 10, 'settings is set twice'),
        ('rename of a type the unit does not reach',
         {'a.desc': TIPOS + 'contract Z\n', 'u.desc': UNIDADE + '  rename Z class Z9\n'},
         'unit', 'u', 'u.desc', 10, 'unit u does not reach Z (N)'),
        ('rename onto a name the unit uses',
         {'a.desc': TIPOS, 'u.desc': UNIDADE + '  rename R class A2\n'},
         'unit', 'u', 'u.desc', 10, 'class name A2 of R (N) is taken by A (N); give it another with a rename line'),
        ('unit in the catalogue\'s C++ namespace',
         {'a.desc': TIPOS, 'u.desc': UNIDADE.replace('t::u', 't::catalogo')},
         'unit', 'u', 'u.desc', 5, 'needs a C++ namespace of its own'),
        ('interface namespace that is no URI',
         {'a.desc': TIPOS, 'u.desc': UNIDADE.replace('interface I action', 'interface I namespace raiz action')},
         'unit', 'u', 'u.desc', 1, 'an interface\'s own namespace is a whole URI'),
        ('rooted namespace in a catalogue without settings',
         {'a.desc': TIPOS, 'catalogo.desc': 'catalogue t\n  cpp-namespace t::catalogo\n'},
         'catalogue', 't', 'a.desc', 2, 'namespace N hangs from a root, but catalogue t names no settings group'),
        ('operation outside an interface', {'a.desc': TIPOS + 'operation Op returns R\n'},
         'catalogue', 't', 'a.desc', 5, 'operation outside an interface'),
        ('array taken back as an in-out value',
         {'a.desc': TIPOS + 'array L of A\n', 'u.desc': UNIDADE.replace('p                 A', 'p  L in-out')},
         'unit', 'u', 'u.desc', 3, 'an array is not taken as an in-out or out parameter'),
        ('entry marks under an interface without entries',
         {'a.desc': TIPOS, 'u.desc': UNIDADE.replace('%operationName%', '%operationName% no-entries')
                                            .replace('p                 A', 'p  int nullable')},
         'unit', 'u', 'u.desc', 3, 'registers no entries, so its parameters take no nullable'),
        ('return name under an interface without entries',
         {'a.desc': TIPOS, 'u.desc': UNIDADE.replace('%operationName%', '%operationName% no-entries')
                                            .replace('returns R@N', 'returns R@N return Resultado')},
         'unit', 'u', 'u.desc', 2, 'registers no entries, so its results take no return name'),
        ('item name of a result that is no array',
         {'a.desc': TIPOS, 'u.desc': UNIDADE.replace('returns R@N', 'returns R@N item X')},
         'unit', 'u', 'u.desc', 2, 'only an array result takes an item name'),
        ('flags of an operation that answers nothing',
         {'a.desc': TIPOS, 'u.desc': UNIDADE.replace('returns R@N', 'returns none optional')},
         'unit', 'u', 'u.desc', 2, 'answers nothing, so its result takes no item'),
        ('named simple type as a member',
         {'a.desc': TIPOS.replace('B                 int', 'B  Texto') + 'simple Texto of string\n'},
         'catalogue', 't', 'a.desc', 3, 'named simple type is never a member'),
        ('simple type of a kind that is no simple kind',
         {'a.desc': TIPOS + 'simple Texto of A\n'},
         'catalogue', 't', 'a.desc', 5, 'a simple type is made of a simple kind'),
        ('parameter twice', {'a.desc': TIPOS, 'u.desc': UNIDADE.replace('p                 A', 'p  A\n  p  int')},
         'unit', 'u', 'u.desc', 4, 'parameter p twice in Op'),
        ('unknown way of naming classes', {'a.desc': TIPOS, 'u.desc': UNIDADE + '  class-names proprios\n'},
         'unit', 'u', 'u.desc', 5, 'class-names is catalogue or unit'),
        ('twin given to a record without twin',
         {'a.desc': TIPOS.replace('contract A', 'contract A no-twin'), 'u.desc': UNIDADE + '  rename A twin A9\n'},
         'unit', 'u', 'u.desc', 10, 'only a contract with an element twin has a twin'),
    ]

    def test_erros(self):
        for what, files, kind, name, file, line, part in self.CASOS:
            with self.subTest(what), tempfile.TemporaryDirectory() as pasta:
                files = dict(files)
                files.setdefault('catalogo.desc', self.CATALOGO)
                caminhos = []
                for f, texto in sorted(files.items()):
                    caminho = os.path.join(pasta, f)
                    with open(caminho, 'w', encoding='utf-8') as arq:
                        arq.write(texto)
                    caminhos.append(caminho)
                with self.assertRaises(DescError) as erro:
                    contractgen.generate(kind, name, caminhos)
                self.assertIn('%s:%d: ' % (os.path.join(pasta, file), line), str(erro.exception))
                self.assertIn(part, str(erro.exception))

    def test_partes_de_mesmo_nome(self):
        with tempfile.TemporaryDirectory() as pasta:
            for sub in ('x', 'y'):
                os.makedirs(os.path.join(pasta, sub))
                with open(os.path.join(pasta, sub, 'tipos.desc'), 'w', encoding='utf-8') as arq:
                    arq.write('namespace %s\ncontract A%s\n' % (sub, sub))
            with open(os.path.join(pasta, 'catalogo.desc'), 'w', encoding='utf-8') as arq:
                arq.write(self.CATALOGO)
            caminhos = [os.path.join(pasta, 'catalogo.desc'), os.path.join(pasta, 'x', 'tipos.desc'),
                        os.path.join(pasta, 'y', 'tipos.desc')]
            with self.assertRaisesRegex(DescError, 'two description files are named tipos'):
                contractgen.generate('catalogue', 't', caminhos)


class Saida(unittest.TestCase):
    def test_arquivos_sem_mudanca_nao_sao_reescritos(self):
        # An unchanged file keeps its time stamp, so the build recompiles only
        # what a description change changed.
        with tempfile.TemporaryDirectory() as pasta:
            self.assertEqual(contractgen.main(['unit', 'beta', '--out', pasta] + DESCRICOES), 0)
            registro = os.path.join(pasta, 'beta_registro.cpp')
            os.utime(registro, (1000, 1000))
            self.assertEqual(contractgen.main(['unit', 'beta', '--out', pasta] + DESCRICOES), 0)
            self.assertEqual(os.stat(registro).st_mtime, 1000)

    def test_erro_para_a_geracao_com_arquivo_e_linha(self):
        with tempfile.TemporaryDirectory() as pasta:
            ruim = os.path.join(pasta, 'ruim.desc')
            with open(ruim, 'w', encoding='utf-8') as arq:
                arq.write('namespace N\ncontract A\n  B  Nada\n')
            self.assertEqual(contractgen.main(['catalogue', 'amostra', '--out', pasta, ruim] + DESCRICOES), 1)
            self.assertEqual(sorted(os.listdir(pasta)), ['ruim.desc'])


if __name__ == '__main__':
    unittest.main()
