"""The model of a set of contract descriptions: catalogue, types, interfaces and units.

parse.py fills a Descricoes from description files; resolve() ties every type
reference to its declaration and checks the rules a description must keep;
CatalogueView and UnitView give the emitters what they write: every type of a
catalogue once, and a unit's reachable types under the unit's own names.
"""
import os
import unicodedata

SCALARS = {
    'string': 'String', 'int': 'Int', 'long': 'Long', 'boolean': 'Boolean',
    'double': 'Double', 'decimal': 'Decimal', 'dateTime': 'DateTime',
    'anyType': 'AnyType', 'short': 'Short', 'byte': 'Byte', 'unsignedByte': 'UnsignedByte',
    'base64Binary': 'StreamBody',
}
# Kinds that may carry the (nullable) mark: not nillable by default.
NULLABLE_KINDS = {'Int', 'Long', 'Boolean', 'Double', 'Decimal', 'DateTime', 'Enum', 'Short', 'Byte', 'UnsignedByte'}
# Kinds that are nillable by default.
NILLABLE_KINDS = {'String', 'Contrato', 'Array', 'AnyType'}
# Scalar parameters that take the nullable mark.
NULLABLE_PARAMS = {'Int', 'Long', 'Boolean', 'Double', 'Decimal', 'DateTime'}
OPTIONAL, NILLABLE = 1, 4
# The namespace path that stands for the service namespace root itself.
SERVICE_ROOT = '(service)'
# Parameter marks: flags of its entry, where its element stands, its direction
# and whether its value may be shown.
PARAM_MARKS = {'nullable', 'qualified', 'unqualified', 'in-out', 'out', 'secret'}
# Operation flags: the result's flags (both by default) and its qualification.
OPERATION_FLAGS = ('optional', 'nillable', 'unqualified')
CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue
co_await co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr
operator or or_eq private protected public register reinterpret_cast requires return short signed
sizeof static static_assert static_cast struct switch template this thread_local throw true try typedef
typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq'''.split())


class DescError(Exception):
    pass


def is_literal(namespace):
    """A namespace or action written as a whole URI rather than a path under a root."""
    return ':' in namespace


class Where:
    def __init__(self, path, line):
        self.path, self.line = path, line

    @property
    def part(self):
        """The part a declaration belongs to: its description file's name without extension."""
        return os.path.splitext(os.path.basename(self.path))[0]

    def __str__(self):
        return '%s:%d' % (self.path, self.line)


class Member:
    def __init__(self, name, ref, marks, where):
        self.name, self.ref, self.marks, self.where = name, ref, marks, where
        self.kind = None
        self.target = None

    @property
    def required(self):
        return 'required' in self.marks or 'plain' in self.marks

    def flags(self):
        if 'plain' in self.marks:
            return 0             # a plain field: always written, never nil
        f = 0 if self.required else OPTIONAL
        if self.kind in NILLABLE_KINDS or 'nullable' in self.marks:
            f |= NILLABLE
        return f


class Contract:
    category = 'contract'

    def __init__(self, xml, ns, where):
        self.xml, self.ns, self.where = xml, ns, where
        self.cls = xml + '2'
        self.twin = xml          # None: a record registered without an element twin
        self.members = []
        self.listed_order = False
        self.plain = False       # every member a plain field: no flag, always written, never nil

    def owned(self):
        """Array-of-contract members and single owned members, each in member order."""
        arrays = [m for m in self.members if m.kind == 'Array' and m.target.item_kind == 'Contrato']
        singles = [m for m in self.members if m.kind in ('Contrato', 'Decimal', 'DateTime')]
        return arrays, singles


class ArrayType:
    category = 'array'

    def __init__(self, xml, ns, item_ref, item_name, where):
        self.xml, self.ns, self.item_ref, self.item_name, self.where = xml, ns, item_ref, item_name, where
        self.cls = xml
        self.item_kind = None
        self.item_target = None


class EnumType:
    category = 'enum'

    def __init__(self, xml, ns, where):
        self.xml, self.ns, self.where = xml, ns, where
        self.cls = xml
        self.values = []
        self.enumerators = []


class SimpleType:
    """A named simple type: an XML type of its own whose values are of one simple
    kind (a stream body, a named text type). Registered by RegisterXSInfo."""
    category = 'simple'

    def __init__(self, xml, ns, base_ref, where):
        self.xml, self.ns, self.base_ref, self.where = xml, ns, base_ref, where
        self.cls = xml
        self.base_kind = None


class Param:
    def __init__(self, name, ref, marks, where):
        self.name, self.ref, self.marks, self.where = name, ref, marks, where
        self.kind = None
        self.target = None

    @property
    def nullable(self):
        return 'nullable' in self.marks

    @property
    def qualified(self):
        """The parameter's element stands in its type's namespace, not the service's."""
        return 'qualified' in self.marks

    @property
    def unqualified(self):
        """The parameter's element and everything inside it stand in no namespace."""
        return 'unqualified' in self.marks

    @property
    def direction(self):
        """'in', 'in-out' or 'out'."""
        return 'in-out' if 'in-out' in self.marks else 'out' if 'out' in self.marks else 'in'

    @property
    def secret(self):
        """Its value never reaches an error text or a warning (users, passwords)."""
        return 'secret' in self.marks


class Operation:
    def __init__(self, name, result_ref, return_name, where):
        self.name, self.result_ref, self.return_name, self.where = name, result_ref, return_name, where
        self.params = []
        self.result = None       # the result's declaration; None for a scalar result or none
        self.result_kind = None  # None: the operation answers nothing
        self.item = None         # item name of an array result's entry
        self.explicit_return = False  # the return element's name was written
        self.flags = set()       # of OPERATION_FLAGS

    def result_flags(self):
        """Flags of the method entry: those written on the line, else optional and nillable."""
        marks = self.flags & {'optional', 'nillable'} or {'optional', 'nillable'}
        return (OPTIONAL if 'optional' in marks else 0) | (NILLABLE if 'nillable' in marks else 0)


class Interface:
    def __init__(self, name, where):
        self.name, self.where = name, where
        self.guid = ''
        self.namespace = ''      # the service root, or a whole URI
        self.action = None
        self.style = None        # no invoke options registered: the runtime's default
        self.encoding = 'utf-8'
        self.entries = True      # method and parameter entries registered
        self.ops = []


class CatalogueDecl:
    """A catalogue: every type of the description files it is generated from."""

    def __init__(self, name, where):
        self.name, self.where = name, where
        self.settings = {}


class Unit:
    def __init__(self, name, where):
        self.name, self.where = name, where
        self.settings = {}
        self.interfaces = []     # names, in registration order
        self.renames = []


class Descricoes:
    """Everything a set of description files declares."""

    def __init__(self):
        self.types = []          # contracts, arrays and enums in declaration order
        self.by_key = {}         # (ns, xml) -> type
        self.by_name = {}        # xml -> [types]
        self.interfaces = {}
        self.units = []
        self.catalogues = []
        self.files = []          # description files in the order read

    def add_type(self, t):
        key = (t.ns, t.xml)
        if key in self.by_key:
            raise DescError('%s: %s is already declared in namespace %s (%s)' % (t.where, t.xml, t.ns, self.by_key[key].where))
        self.by_key[key] = t
        self.by_name.setdefault(t.xml, []).append(t)
        self.types.append(t)

    def add_interface(self, i):
        if i.name in self.interfaces:
            raise DescError('%s: interface %s declared twice' % (i.where, i.name))
        self.interfaces[i.name] = i

    # ------------------------------------------------------------ resolving

    def lookup(self, ref, where):
        """(kind, declaration) of a type reference; the declaration is None for a scalar."""
        if ref in SCALARS:
            return SCALARS[ref], None
        if '@' in ref:
            name, ns = ref.split('@', 1)
            t = self.by_key.get((ns, name))
            if t is None:
                raise DescError('%s: no type %s in namespace %s' % (where, name, ns))
        else:
            found = self.by_name.get(ref, [])
            if not found:
                raise DescError('%s: unknown type %s' % (where, ref))
            if len(found) > 1:
                raise DescError('%s: %s exists in several namespaces (%s); write NAME@NAMESPACE'
                                % (where, ref, ', '.join(t.ns for t in found)))
            t = found[0]
        if t.category == 'simple':
            return t.base_kind, t
        kind = {'contract': 'Contrato', 'array': 'Array', 'enum': 'Enum'}[t.category]
        return kind, t

    def resolve(self):
        for t in self.types:
            if isinstance(t, SimpleType):
                self._resolve_simple(t)
        for t in self.types:
            if isinstance(t, ArrayType):
                self._resolve_array(t)
            elif isinstance(t, Contract):
                self._resolve_contract(t)
            elif isinstance(t, EnumType):
                self._resolve_enum(t)
        for i in self.interfaces.values():
            names = set()
            for op in i.ops:
                if ident(op.name) in names:
                    raise DescError('%s: operation %s twice in %s' % (op.where, op.name, i.name))
                names.add(ident(op.name))
                self._resolve_operation(i, op)

    def _resolve_operation(self, i, op):
        if op.result_ref != 'none':
            op.result_kind, op.result = self.lookup(op.result_ref, op.where)
        elif op.item or 'unqualified' in op.flags or op.flags & {'optional', 'nillable'}:
            raise DescError('%s: %s answers nothing, so its result takes no item, flags or qualification' % (op.where, op.name))
        if op.item and op.result_kind != 'Array':
            raise DescError('%s: only an array result takes an item name' % op.where)
        if not i.entries and (op.explicit_return or op.item or op.flags):
            raise DescError('%s: %s registers no entries, so its results take no return name, item, flags or '
                            'qualification' % (op.where, i.name))
        for p in op.params:
            p.kind, p.target = self.lookup(p.ref, p.where)
            if p.nullable and p.kind not in NULLABLE_PARAMS:
                raise DescError('%s: only a scalar parameter takes the nullable mark' % p.where)
            if p.qualified and p.unqualified:
                raise DescError('%s: a parameter is qualified or unqualified, not both' % p.where)
            if 'in-out' in p.marks and 'out' in p.marks:
                raise DescError('%s: a parameter is in-out or out, not both' % p.where)
            if p.direction != 'in':
                if p.kind == 'Array':
                    raise DescError('%s: an array is not taken as an in-out or out parameter' % p.where)
                if p.nullable:
                    raise DescError('%s: an in-out or out parameter takes no nullable mark' % p.where)
            if not i.entries and p.marks & {'nullable', 'qualified', 'unqualified'}:
                raise DescError('%s: %s registers no entries, so its parameters take no nullable, qualified or '
                                'unqualified mark' % (p.where, i.name))
            if p.direction == 'out' and p.secret:
                raise DescError('%s: an out parameter sends nothing to keep secret' % p.where)

    def _resolve_simple(self, t):
        if t.base_ref not in SCALARS or SCALARS[t.base_ref] in ('AnyType',):
            raise DescError('%s: a simple type is made of a simple kind (string, int, base64Binary, ...), not %s'
                            % (t.where, t.base_ref))
        t.base_kind = SCALARS[t.base_ref]

    def _resolve_array(self, t):
        # An array's item is first looked up in the array's own namespace.
        ref = t.item_ref
        if '@' not in ref and ref not in SCALARS and (t.ns, ref) in self.by_key:
            ref = ref + '@' + t.ns
        t.item_kind, t.item_target = self.lookup(ref, t.where)
        if t.item_kind == 'Array':
            raise DescError('%s: arrays of arrays are not supported' % t.where)
        if isinstance(t.item_target, SimpleType) or t.item_kind == 'StreamBody':
            raise DescError('%s: arrays of stream bodies or named simple types are not supported' % t.where)

    def _resolve_contract(self, t):
        seen = set()
        for m in t.members:
            if t.plain:
                if 'nullable' in m.marks:
                    raise DescError('%s: %s has plain fields, none of them nillable' % (m.where, t.xml))
                m.marks = m.marks | {'plain'}
            if m.name in seen:
                raise DescError('%s: member %s twice in %s' % (m.where, m.name, t.xml))
            seen.add(m.name)
            m.kind, m.target = self.lookup(m.ref, m.where)
            if 'nullable' in m.marks and m.kind not in NULLABLE_KINDS:
                raise DescError('%s: %s of kind %s is nillable already' % (m.where, m.name, m.kind))
            if m.kind == 'StreamBody' or isinstance(m.target, SimpleType):
                raise DescError('%s: a stream body or named simple type is never a member' % m.where)
        if not t.listed_order:
            names = [m.name for m in t.members]
            for a, b in zip(names, names[1:]):
                # Element order is the ordinal order of the names.
                if not a < b:
                    raise DescError('%s: members of %s are not in ordinal order (%s before %s); '
                                    'reorder them or mark the contract listed-order' % (t.where, t.xml, a, b))

    def _resolve_enum(self, t):
        if not t.values:
            raise DescError('%s: enumeration %s has no values' % (t.where, t.xml))
        if len(set(t.values)) != len(t.values):
            raise DescError('%s: enumeration %s repeats a value' % (t.where, t.xml))
        t.enumerators = []
        used = set()
        for v in t.values:
            n = ident(v)
            if n in used:
                raise DescError('%s: two values of %s give the enumerator %s' % (t.where, t.xml, n))
            used.add(n)
            t.enumerators.append(n)

    # ------------------------------------------------------------ views

    def the_catalogue(self):
        if len(self.catalogues) != 1:
            where = self.catalogues[1].where if self.catalogues else None
            raise DescError('%sthe description files must declare exactly one catalogue (found %d)'
                            % ('%s: ' % where if where else '', len(self.catalogues)))
        c = self.catalogues[0]
        if 'cpp-namespace' not in c.settings:
            raise DescError('%s: catalogue %s lacks "cpp-namespace"' % (c.where, c.name))
        if 'settings' not in c.settings:
            for t in self.types:
                if not is_literal(t.ns):
                    raise DescError('%s: namespace %s hangs from a root, but catalogue %s names no settings group'
                                    % (t.where, t.ns, c.name))
        return c

    def catalogue_view(self, name):
        c = self.the_catalogue()
        if c.name != name:
            raise DescError('%s: the catalogue is %s, not %s' % (c.where, c.name, name))
        return CatalogueView(self, c)

    def unit_view(self, name):
        units = [u for u in self.units if u.name == name]
        if len(units) != 1:
            raise DescError('unit %s is not declared exactly once' % name)
        return UnitView(self, CatalogueView(self, self.the_catalogue()), units[0])


def ident(value):
    """A C++ enumerator for a wire text (accents dropped, other characters replaced)."""
    plain = unicodedata.normalize('NFKD', value).encode('ascii', 'ignore').decode()
    out = ''.join(ch if ch.isalnum() or ch == '_' else '_' for ch in plain)
    if not out or out[0].isdigit():
        out = '_' + out
    if out in CPP_KEYWORDS:
        out += '_'
    return out


def claim_names(entries, what_clashes):
    """Checks that no two entries (name, description, where) share a name."""
    names = {}
    for name, what, where in entries:
        if name in names:
            raise DescError('%s: class name %s of %s is taken by %s; %s'
                            % (where, name, what, names[name], what_clashes))
        names[name] = what


class CatalogueView:
    """Every type of the catalogue once, under the catalogue's class names, by part."""

    def __init__(self, desc, decl):
        self.desc, self.decl = desc, decl
        self.name = decl.name
        self.cppns = decl.settings['cpp-namespace']
        self.group = decl.settings.get('settings')
        self.types = desc.types
        self.parts = []          # part names in the order of the description files
        seen = {}
        for path in desc.files:
            part = Where(path, 0).part
            if part in seen:
                raise DescError('%s: two description files are named %s (%s); parts need distinct names'
                                % (path, part, seen[part]))
            seen[part] = path
            self.parts.append(part)
        entries = []
        for t in self.types:
            what = '%s (%s)' % (t.xml, t.ns)
            entries.append((t.cls, what, t.where))
            if isinstance(t, Contract) and t.twin:
                entries.append((t.twin, 'twin of ' + what, t.where))
        claim_names(entries, 'give it another with class/twin')

    def types_of(self, part):
        return [t for t in self.types if t.where.part == part]

    def contracts_of(self, part):
        return [t for t in self.types_of(part) if isinstance(t, Contract)]

    def part_deps(self, part):
        """Parts whose classes a part's sources need complete: owned members and array items."""
        deps = set()
        for t in self.types_of(part):
            if isinstance(t, Contract):
                for m in t.members:
                    if m.kind == 'Contrato':
                        deps.add(m.target.where.part)
                    elif m.kind == 'Array' and m.target.item_kind == 'Contrato':
                        deps.add(m.target.item_target.where.part)
            elif isinstance(t, ArrayType) and t.item_kind == 'Contrato':
                deps.add(t.item_target.where.part)
        deps.discard(part)
        return sorted(deps, key=self.parts.index)


def reachable(desc, ifaces):
    """Types the interfaces reach through parameters, results, members and items."""
    seen = set()
    stack = []
    for op in (op for i in ifaces for op in i.ops):
        if op.result is not None:
            stack.append(op.result)
        stack.extend(p.target for p in op.params if p.target is not None)
    while stack:
        t = stack.pop()
        if id(t) in seen:
            continue
        seen.add(id(t))
        if isinstance(t, Contract):
            stack.extend(m.target for m in t.members if m.target is not None)
        elif isinstance(t, ArrayType) and t.item_target is not None:
            stack.append(t.item_target)
    return [t for t in desc.types if id(t) in seen]


class UnitView:
    """A unit: its interfaces and the catalogue types they reach, under the unit's class names."""

    def __init__(self, desc, catalogue, unit):
        self.desc, self.catalogue, self.unit = desc, catalogue, unit
        self.name = unit.name
        for key in ('cpp-namespace', 'register', 'settings'):
            if key not in unit.settings:
                raise DescError('%s: unit %s lacks "%s"' % (unit.where, unit.name, key))
        if not unit.interfaces:
            raise DescError('%s: unit %s lacks "interface"' % (unit.where, unit.name))
        self.cppns = unit.settings['cpp-namespace']
        self.group = unit.settings['settings']
        naming = unit.settings.get('class-names', 'catalogue')
        if naming not in ('catalogue', 'unit'):
            raise DescError('%s: class-names is catalogue or unit, not %s' % (unit.where, naming))
        self.ifaces = []
        for name in unit.interfaces:
            i = desc.interfaces.get(name)
            if i is None:
                raise DescError('%s: interface %s is not described' % (unit.where, name))
            if i in self.ifaces:
                raise DescError('%s: interface %s named twice in unit %s' % (unit.where, name, unit.name))
            self.ifaces.append(i)
        self.types = reachable(desc, self.ifaces)
        self.contracts = [t for t in self.types if isinstance(t, Contract)]
        self.arrays = [t for t in self.types if isinstance(t, ArrayType)]
        self.enums = [t for t in self.types if isinstance(t, EnumType)]
        self._cls = {id(t): t.cls for t in self.types}
        self._twin = {id(c): c.twin for c in self.contracts}
        named_at = {}   # where a type got the unit's names: its rename line, if any
        renamed = {}    # names the rename lines give: id -> {'class': .., 'twin': ..}
        reached = {id(t) for t in self.types}
        for ref, opts, where in unit.renames:
            _, t = desc.lookup(ref, where)
            if id(t) not in reached:
                raise DescError('%s: unit %s does not reach %s (%s), so it has no name for it' % (where, unit.name, t.xml, t.ns))
            if 'twin' in opts and not (isinstance(t, Contract) and t.twin):
                raise DescError('%s: only a contract with an element twin has a twin' % where)
            named_at[id(t)] = where
            renamed[id(t)] = opts
        if naming == 'unit':
            self._own_names(renamed)
        for t in self.types:
            opts = renamed.get(id(t), {})
            if 'class' in opts:
                self._cls[id(t)] = opts['class']
            if 'twin' in opts:
                self._twin[id(t)] = opts['twin']
        entries = []
        for t in self.types:
            what = '%s (%s)' % (t.xml, t.ns)
            where = named_at.get(id(t), t.where)
            entries.append((self.cls(t), what, where))
            if isinstance(t, Contract) and self.twin(t):
                entries.append((self.twin(t), 'twin of ' + what, where))
        entries += [(i.name, 'the interface', i.where) for i in self.ifaces]
        claim_names(entries, 'give it another with a rename line of the unit')

    def _own_names(self, renamed):
        """The unit's own names where no rename line gives one: the bare XML name
        for element twins, records without twin, arrays, enumerations and simple
        types, the XML name with 2 for contract classes, each numbered on
        (2, 3, ...) only where the unit already uses the name. Bare names are
        given first, so that one XML name in two namespaces gives the twins X
        and X2 and the classes X3 and X4."""
        taken = {i.name for i in self.ifaces}
        for opts in renamed.values():
            taken.update(opts.values())

        def free(xml, first):
            n = first
            while (xml if n == 1 else '%s%d' % (xml, n)) in taken:
                n += 1
            name = xml if n == 1 else '%s%d' % (xml, n)
            taken.add(name)
            return name

        for t in self.types:
            opts = renamed.get(id(t), {})
            if isinstance(t, Contract) and t.twin:
                if 'twin' not in opts:
                    self._twin[id(t)] = free(t.xml, 1)
            elif 'class' not in opts:
                self._cls[id(t)] = free(t.xml, 1)
        for t in self.contracts:
            if t.twin and 'class' not in renamed.get(id(t), {}):
                self._cls[id(t)] = free(t.xml, 2)

    def cls(self, t):
        """The unit's name of a type (the contract class for a contract)."""
        return self._cls[id(t)]

    def twin(self, c):
        return self._twin[id(c)]

    def parts(self):
        """(part, types) for each part of the catalogue that holds types the unit reaches."""
        out = []
        for part in self.catalogue.parts:
            types = [t for t in self.types if t.where.part == part]
            if types:
                out.append((part, types))
        return out
