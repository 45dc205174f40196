#!/usr/bin/env python3
"""dxf-first-frame.py BIN_DIR FILE [RUNS]: the program of BIN_DIR started on the default project on a display (an X
server of its own, the xcb platform, the OpenGL view), opening FILE from its console script: the seconds from the
call journal's first entry to the first frame the drawing's view shows, and the program's peak resident size then
(VmHWM); the program is ended there. RUNS runs (3), their median printed last. Run it pinned as the figures are
taken (taskset -c 0-2 python3 bench/dxf-first-frame.py build/bin FILE).
dxf-first-frame.py --lines OUT [N]: writes a DXF of N (10^6) lines, a handle each, the entities file's neighbour
(../shared/repro/w10/perf/gen-entities.py writes the entities)."""
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import datetime


def write_lines(out, n):
    g = lambda code, value: f'{code:>3}\n{value}\n'
    parts = [g(0, 'SECTION'), g(2, 'HEADER'), g(9, '$ACADVER'), g(1, 'AC1015'), g(0, 'ENDSEC'),
             g(0, 'SECTION'), g(2, 'ENTITIES')]
    for i in range(n):
        x, y = str(i % 1000), str(i // 1000)
        parts.append(g(0, 'LINE') + g(5, format(0x100 + i, 'X')) + g(100, 'AcDbEntity') + g(8, '0') +
                     g(100, 'AcDbLine') + g(10, x) + g(20, y) + g(30, '0') + g(11, x + '.5') + g(21, y + '.5') +
                     g(31, '0'))
    parts += [g(0, 'ENDSEC'), g(0, 'EOF')]
    with open(out, 'w') as f:
        f.write(''.join(parts))


def when(entry):
    return datetime.fromisoformat(entry['time'].replace('Z', '+00:00')).timestamp()


def peak_bytes(pid):
    # The program's own process under the X server's wrapper.
    for p in [pid] + [int(c) for c in subprocess.run(['pgrep', '-g', str(pid)], capture_output=True, text=True).stdout.split()]:
        try:
            with open(f'/proc/{p}/status') as f:
                status = f.read()
            if 'QuillonOrbis' in status.split('\n', 1)[0]:
                return next(int(l.split()[1]) * 1024 for l in status.splitlines() if l.startswith('VmHWM'))
        except OSError:
            pass
    return 0


def run_once(bin_dir, path, root):
    with tempfile.TemporaryDirectory() as home:
        for sub in ('config', 'data', 'cache', 'tmp', 'Documents'):
            os.makedirs(os.path.join(home, sub))
        script, journal = os.path.join(home, 'run.scr'), os.path.join(home, 'calls.jsonl')
        with open(script, 'w') as f:
            f.write(f'open "{path}"\n')
        env = {k: v for k, v in os.environ.items()
               if k not in ('KVN_HEADLESS', 'HOME', 'TMPDIR', 'QT_QPA_PLATFORM', 'DISPLAY') and not k.startswith('XDG_')}
        env.update(HOME=home, XDG_CONFIG_HOME=home + '/config', XDG_DATA_HOME=home + '/data',
                   XDG_CACHE_HOME=home + '/cache', TMPDIR=home + '/tmp', KVN_CONSOLE_SCRIPT=script,
                   KVN_CALL_JOURNAL=journal, LIBGL_ALWAYS_SOFTWARE='1', QT_QPA_PLATFORM='xcb')
        wrapper = os.path.join(root, 'outside/integration/run-under-xvfb.sh')
        proc = subprocess.Popen(['sh', wrapper, os.path.join(bin_dir, 'QuillonOrbis'), '/project:Default.kvnPrj'],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        stem = os.path.basename(path)
        first = opened = None
        seconds = peak = None
        deadline = time.time() + 600
        # The journal is read on from where the last look ended, its unfinished last line kept for the next.
        read, rest = 0, b''
        try:
            while seconds is None and time.time() < deadline and proc.poll() is None:
                time.sleep(0.05)
                if not os.path.exists(journal):
                    continue
                with open(journal, 'rb') as f:
                    f.seek(read)
                    lines = (rest + f.read()).split(b'\n')
                    read = f.tell()
                rest = lines.pop()
                for line in lines:
                    try:
                        entry = json.loads(line)
                    except ValueError:
                        continue
                    first = first if first is not None else when(entry)
                    args = entry.get('args') or {}
                    if entry.get('call') == 'consoleLine' and args.get('text') == 'Command: open':
                        opened = True
                    elif (entry.get('call') == 'IkvnView::glFrameShown' and opened and
                          os.path.splitext(stem)[0] in str(args.get('view'))):
                        seconds, peak = when(entry) - first, peak_bytes(proc.pid)
                        break
        finally:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        return seconds, peak


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == '--lines':
        write_lines(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 1000000)
        return 0
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    bin_dir, path = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    times, peaks = [], []
    for _ in range(runs):
        seconds, peak = run_once(bin_dir, path, root)
        if seconds is None:
            print('the drawing never showed')
            return 1
        times.append(seconds)
        peaks.append(peak)
        print(f'{seconds:.2f} s, {peak / 2**30:.2f} GB', flush=True)
    print(f'median {statistics.median(times):.2f} s, {statistics.median(peaks) / 2**30:.2f} GB')
    return 0


if __name__ == '__main__':
    sys.exit(main())
