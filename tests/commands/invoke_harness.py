"""What the end-to-end tests share: pindle-invoke run on a temporary data folder and working directory."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

INVOKE = ""  # the driver's path, set by the test script from its command line


def request(cmd, args=None, raw_bytes=False):
    line = {"cmd": cmd}
    if raw_bytes:
        line["bytes"] = True
    elif args is not None:
        line["args"] = args
    return json.dumps(line, ensure_ascii=False)


def file_layout(value):
    """The data files' pretty layout, which Python's writer shares for these records."""
    return json.dumps(value, indent=2, ensure_ascii=False).encode("utf-8")


class InvokeHarness(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="pindle-e2e-")
        self.data = os.path.join(self.root, "data", "pindle")
        self.work = os.path.join(self.root, "work")
        os.makedirs(self.work)

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_invoke(self, *lines):
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(self.root, "data"))
        done = subprocess.run([INVOKE], input="\n".join(lines) + "\n", capture_output=True, text=True,
                              cwd=self.work, env=env, timeout=60)
        return done.stdout.splitlines(), done.stderr, done.returncode

    def answers(self, out):
        return [line for line in out if line.startswith(("ok ", "err "))]

    def read(self, *parts):
        with open(os.path.join(*parts), "rb") as f:
            return f.read()
