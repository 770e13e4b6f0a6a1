#!/usr/bin/env python3
"""Writes the seed corpora: for the raw target (fuzz/corpus/raw/) the
commands of examples/*.kxs and the whole command texts the tests send; for the
structured target (fuzz/corpus/structured/) a few inputs of fixed
pseudo-random bytes, long enough for several commands from the start; for the
skim target (fuzz/corpus/skim/) commands with pane lists about their bound and
a few inputs of pseudo-random bytes. With
the fuzz targets built (scripts/fuzz.sh), both also get a seed for every row
of the command table (build-asan/bin/kxfuzz_seeds). Run it from the top
folder after adding examples, tests or rows; the file names are content
hashes, so running it again only adds what is new."""
import glob
import hashlib
import json
import os
import random
import re
import subprocess
import tempfile

OUT = "fuzz/corpus"
# A test's command written whole as one raw string: R"({"MainType":...})".
RAW_STRING = re.compile(r'R"\((\{"MainType".*?\})\)"')


# Commands of the kinds the tests build as JSON values rather than texts.
BUILT = [
    r'{"MainType":54,"SubType":55}',
    r'{"MainType":105,"Data":{"ID":1,"type":1}}',
    r'{"MainType":109,"Data":{"Path":"C:\\exports","FileName":"e","FileRow":2,"FileCol":2,"ExcelType":51,'
    r'"FileData":[["a","b"],["1","=2"]]}}',
    r'{"MainType":125,"Data":{"ID":1,"CmdMainType":890,"CmdSubType":610}}',
    r'{"MainType":127,"Data":{"ID":1,"strMsg":"admin123"}}',
    r'{"MainType":128,"SubType":129,"Data":{"index":1}}',
    r'{"MainType":139,"SubType":140,"Data":{"data":{"filePath":"C:\\p","Param":'
    r'[{"fileName":"ch1","Info":[1,-1,2],"Channel":1}]}}}',
    r'{"MainType":139,"SubType":764,"Data":{"data":{"filePath":"C:\\p","fileName":"t.txt","info":["a","b"]}}}',
    r'{"MainType":145,"Data":{"imgPath":"C:\\pics","imgName":"p","type":"jpg","imgData":"AAEC"}}',
    r'{"MainType":147,"SubType":148,"Data":{"data":{"filePath":"C:\\pics\\p.jpg"}}}',
]


def commands():
    yield from BUILT
    for path in sorted(glob.glob("examples/*.kxs")):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if '"MainType"' in line and '"host"' not in line:
                    yield line.strip()
    for path in sorted(glob.glob("**/*_test.cpp", recursive=True)):
        with open(path, encoding="utf-8") as f:
            yield from RAW_STRING.findall(f.read())


def raw_seeds():
    for text in commands():
        try:
            if isinstance(json.loads(text), dict):
                yield text.encode()
        except ValueError:
            pass  # a piece of a command the test puts together


def structured_seeds():
    rng = random.Random(2024)
    for _ in range(16):
        yield bytes(rng.randrange(256) for _ in range(rng.randrange(64, 256)))


def skim_seeds():
    """Texts with pane lists (at most 256) over, at and under their bound, in
    "Data" and in a member of it, beside escapes and numbers near the double's
    range; and bytes for the commands the target builds."""
    def panes(n):
        return "[" + ",".join(str(i % 10) for i in range(n)) + "]"
    texts = [
        '{"MainType":44,"SubType":1,"Data":{"chnArr":%s,"Flag":1,"Interval":1000}}' % panes(257),
        '{"MainType":5,"SubType":9,"Data":{"chArr":%s,"chnNameArr":["a\\u0041","\\ud83d\\ude00"]}}' % panes(257),
        '{"MainType":75,"SubType":77,"Data":{"x":{"chnArr":%s},"chnArr":[1]}}' % panes(300),
        '{"MainType":133,"Data":{"chnArr":%s,"Flag":false,"Interval":9.9e307}}' % panes(256),
        ' {"SubType":76, "MainType":75, "Data":{"ID":1,"date":{"Year":2024,"Month":1},"synchronous":true,'
        '"rectype":-1.5e-3,"chnArr":%s}}\n' % panes(260),
    ]
    # The built commands' decisions come from an input's last bytes: short
    # inputs of any bytes start them, as for the structured target.
    rng = random.Random(2025)
    built = [bytes(rng.randrange(256) for _ in range(rng.randrange(32, 128))) for _ in range(16)]
    return [t.encode() for t in texts] + built


def row_seeds():
    """The seeds of every command row: (structured, raw) lists of bytes."""
    tool = "build-asan/bin/kxfuzz_seeds"
    if not os.path.exists(tool):
        print(f"{tool} is not built: no seeds of the command rows")
        return [], []
    with tempfile.TemporaryDirectory() as top:
        dirs = [os.path.join(top, d) for d in ("structured", "raw")]
        for d in dirs:
            os.makedirs(d)
        subprocess.run([tool, *dirs], check=True)
        return [[open(os.path.join(d, n), "rb").read() for n in sorted(os.listdir(d))] for d in dirs]


def write(folder, seeds):
    folder = os.path.join(OUT, folder)
    os.makedirs(folder, exist_ok=True)
    written = 0
    for seed in seeds:
        path = os.path.join(folder, hashlib.sha1(seed).hexdigest()[:16])
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(seed)
            written += 1
    print(f"{written} new seeds in {folder}")


def main():
    rows_structured, rows_raw = row_seeds()
    write("raw", list(raw_seeds()) + rows_raw)
    write("structured", list(structured_seeds()) + rows_structured)
    write("skim", skim_seeds())


if __name__ == "__main__":
    main()
