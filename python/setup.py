"""Builds qr_encode._native: the CPython binding of the encoder library and its
text and picture layers.

CMake builds the static libraries qr_encode, qr_text and qr_picture from the
project's own CMakeLists (so the binding follows the sources wherever they
move), position-independent and with hidden symbols, into setuptools' build
folder; the extension links them with libpng and zlib.

The project root is the folder above this one (pip builds a local folder in
place), or QR_ENCODE_SOURCE_DIR when the package is built from a copy.
"""

import os
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
# The CMake targets linked in, the layers before the engine they call.
LAYER_TARGETS = ("qr_picture", "qr_text", "qr_encode")


def project_root():
    given = os.environ.get("QR_ENCODE_SOURCE_DIR")
    root = Path(given).resolve() if given else HERE.parent
    if not (root / "include" / "qr_encode.h").is_file():
        sys.exit(
            f"qr_encode: the encoder's sources are not in {root} (no include/qr_encode.h); "
            "build from the project's python/ folder or set QR_ENCODE_SOURCE_DIR"
        )
    return root


def build_folder():
    """Where setuptools builds: build-python/setuptools beside the sources (ignored by
    git as /build*/), never python/build or python/*.egg-info in the source tree."""
    folder = HERE.parent / "build-python" / "setuptools"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


class BuildWithCMake(build_ext):
    """Builds the library and the layers with CMake before the extension."""

    def finalize_options(self):
        super().finalize_options()
        # Always compile and link the extension: a build with other settings
        # (QR_ENCODE_SANITIZE) leaves a newer module in the same build folder.
        self.force = True

    def build_extension(self, ext):
        root = project_root()
        sanitize = os.environ.get("QR_ENCODE_SANITIZE") == "1"
        build = Path(self.build_temp).resolve() / ("cmake-asan" if sanitize else "cmake")
        configure = [
            "cmake", "-S", str(root), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DCMAKE_POSITION_INDEPENDENT_CODE=ON",
            "-DCMAKE_CXX_VISIBILITY_PRESET=hidden",
            "-DCMAKE_VISIBILITY_INLINES_HIDDEN=ON",
            # Every archive in one folder, wherever the targets are defined.
            f"-DCMAKE_ARCHIVE_OUTPUT_DIRECTORY={build / 'archives'}",
            "-DQR_BUILD_TESTS=OFF", "-DQR_BUILD_BENCHMARKS=OFF",
            f"-DQR_SANITIZE={'ON' if sanitize else 'OFF'}", "-DQR_SANITIZE_OPTIMIZATION=-O1",
        ]
        # QR_ENCODE_SANITIZE=1: everything with AddressSanitizer and
        # UndefinedBehaviorSanitizer (scripts/python_test.sh runs the tests so,
        # with libasan preloaded into python3).
        if sanitize:
            ext.extra_compile_args += ["-fsanitize=address,undefined", "-fno-omit-frame-pointer"]
            ext.extra_link_args += ["-fsanitize=address,undefined"]
        try:
            subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
            subprocess.run(
                ["cmake", "--build", str(build), "-j", os.environ.get("QR_ENCODE_JOBS", "2"),
                 "--target", *LAYER_TARGETS],
                check=True,
            )
        except (OSError, subprocess.CalledProcessError) as problem:
            sys.exit(f"qr_encode: building the library with CMake failed: {problem}")
        ext.include_dirs += [
            str(root / "include"), str(root / "layers" / "text"), str(root / "layers" / "picture"),
        ]
        archives = {name: build / "archives" / f"lib{name}.a" for name in LAYER_TARGETS}
        for name, archive in archives.items():
            if not archive.is_file():
                sys.exit(f"qr_encode: CMake built no {archive} for {name}")
        ext.extra_objects += [str(path) for path in archives.values()]
        super().build_extension(ext)


setup(
    name="qr_encode",
    version="2.0.0",
    description="QR Code, Micro QR and rMQR encoder (ISO/IEC 18004, 23941) with GS1 checks",
    python_requires=">=3.9",
    packages=["qr_encode"],
    package_data={"qr_encode": ["py.typed", "*.pyi"]},
    ext_modules=[
        Extension(
            "qr_encode._native",
            sources=["src/native.cpp"],
            language="c++",
            extra_compile_args=["-std=c++17", "-fvisibility=hidden", "-Wall", "-Wextra"],
            libraries=["png", "z"],
        )
    ],
    cmdclass={"build_ext": BuildWithCMake},
    options={"build": {"build_base": str(build_folder() / "build")},
             "egg_info": {"egg_base": str(build_folder())}},
    zip_safe=False,
)
