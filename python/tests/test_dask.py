"""The Dask example of docs/python.md, run as it is written there, on a LocalCluster of 4
workers: 20,000 lines, a PNG file each, byte for byte the files of qr-encode --batch on
the same lines (Debian's python3-distributed; workers as threads: the symbols are made
by make_many without the GIL, and threads start in a fraction of a second)."""

import random
import re
import subprocess
from pathlib import Path

import pytest
from dask.distributed import Client, LocalCluster

DOCS = Path(__file__).resolve().parents[2] / "docs" / "python.md"
COUNT = 20000


def example():
    """The functions of the documented example (the python block after its marker)."""
    text = DOCS.read_text(encoding="utf-8")
    code = re.search(r"<!-- dask example -->\s*```python\n(.*?)```", text, re.S)
    assert code, f"no dask example in {DOCS}"
    names = {}
    exec(compile(code.group(1), str(DOCS), "exec"), names)  # noqa: S102 (our own docs)
    return names["encode_lines"]


def lines():
    """Seeded lines of the kinds --batch reads: URLs, UTF-8 (Kanji, emoji), a CR inside
    a text, CRLF endings, empty lines, bytes that are not UTF-8; no newline at the end."""
    chooser = random.Random(27)
    kinds = [
        lambda n: f"https://example.org/item/{n}?ref={chooser.randrange(10 ** 9)}".encode(),
        lambda n: f"ラベル {n} 😀".encode(),
        lambda n: f"PART-{n:06d}\rB".encode(),
        lambda n: f"crlf {n}\r".encode(),
        lambda n: b"",
        lambda n: b"\xff\xfe latin-1 caf\xe9 %d" % n,
    ]
    return b"\n".join(chooser.choice(kinds)(number) for number in range(COUNT))


@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_dask_example_writes_the_files_of_batch(tmp_path, qr_encode_program):
    source = tmp_path / "lines.txt"
    source.write_bytes(lines())
    ours, theirs = tmp_path / "dask", tmp_path / "batch"
    ours.mkdir()
    theirs.mkdir()
    encode_lines = example()
    with LocalCluster(n_workers=4, threads_per_worker=1, processes=False,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        assert encode_lines(client, str(source), str(ours / "item-{:05d}.png")) == COUNT
    subprocess.run([qr_encode_program, "--batch", "-q", "-o", str(theirs / "item-#####.png"),
                    str(source)], check=True)
    names = sorted(path.name for path in theirs.iterdir())
    assert len(names) == COUNT
    assert sorted(path.name for path in ours.iterdir()) == names
    for name in names:
        assert (ours / name).read_bytes() == (theirs / name).read_bytes(), name
