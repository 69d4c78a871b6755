"""Shared fixtures: the built qr-encode, whose symbols and files the package must match.

The test command names it: QR_ENCODE_PROGRAM=build-test/qr-encode (scripts/test.sh)."""

import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def qr_encode_program():
    path = os.environ.get("QR_ENCODE_PROGRAM")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("set QR_ENCODE_PROGRAM to the built qr-encode (e.g. build-test/qr-encode)")
    return path


@pytest.fixture(scope="session")
def run_qr_encode(qr_encode_program):
    """qr-encode with `args`, the text on standard input; its standard output as bytes."""

    def run(text: bytes, args, environment=None):
        done = subprocess.run([qr_encode_program, *args], input=text, capture_output=True,
                              check=False, env={**os.environ, **(environment or {})})
        assert done.returncode == 0, (args, done.stderr.decode(errors="replace"))
        return done.stdout

    return run
