#!/usr/bin/env python3
"""Cases of the size bars check: a planted long function, long file and long
docs page each fail it; a tree within the bars, and a long generated table
named as one, pass."""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]


def run(tree, generated=''):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        r = subprocess.run([sys.executable, CHECK, '--source', root, '--function', '10', '--file', '40',
                            '--words', '50', '--generated', generated], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


def function(name, lines):
    return 'int %s()\n{\n%s  return 0;\n}\n' % (name, ''.join('  int v%d = %d;\n' % (i, i) for i in range(lines)))


fine = {'lib/a.cpp': function('small', 5), 'docs/a.md': 'word ' * 40, 'lib/tests/t.cpp': function('longTest', 60)}
cases = [
    ('within the bars', fine, '', 0, 'size bars kept'),
    ('long function', dict(fine, **{'lib/b.cpp': function('tooLong', 9)}), '', 1, 'function tooLong is 13 lines'),
    ('long file', dict(fine, **{'lib/c.h': '// line\n' * 41}), '', 1, 'lib/c.h: file is 41 lines'),
    ('long docs', dict(fine, **{'docs/b.md': 'word ' * 11}), '', 1, 'docs/: 51 words'),
    ('generated table excepted', dict(fine, **{'lib/gen/Table.cpp': function('table', 60)}), 'lib/gen/*.cpp', 0,
     'size bars kept'),
    ('benchmarks are not product code', dict(fine, **{'bench/b.cpp': function('bench', 60)}), '', 0, 'size bars kept'),
]
failed = 0
for name, tree, generated, want_rc, want_text in cases:
    rc, out = run(tree, generated)
    if rc != want_rc or want_text not in out:
        failed += 1
        print('FAIL %s: exit %d (wanted %d), output:\n%s' % (name, rc, want_rc, out))
    else:
        print('ok   %s' % name)
sys.exit(1 if failed else 0)
