"""The type hints that ship with the package are complete: py.typed and _native.pyi are
installed, the stub names every public name of the extension and nothing else, and every
public function and method of the package annotates each parameter and its result."""

import ast
import inspect
from pathlib import Path

import qr_encode
from qr_encode import _native

PACKAGE = Path(qr_encode.__file__).resolve().parent


def test_stub_names_what_the_extension_has():
    assert (PACKAGE / "py.typed").is_file()
    stub = ast.parse((PACKAGE / "_native.pyi").read_text())
    named = set()
    for node in stub.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            named.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            named.add(node.target.id)
    public = {name for name in dir(_native) if not name.startswith("_")}
    assert named == public


def test_every_public_callable_is_annotated():
    callables = [getattr(qr_encode, name) for name in qr_encode.__all__
                 if inspect.isfunction(getattr(qr_encode, name))]
    callables += [member for name, member in vars(qr_encode.Symbol).items()
                  if inspect.isfunction(member) and (not name.startswith("_") or name in (
                      "__array__", "_repr_svg_", "_repr_png_", "__init__"))]
    callables += [member.fget for member in vars(qr_encode.Symbol).values()
                  if isinstance(member, property)]
    for function in callables:
        signature = inspect.signature(function)
        missing = [name for name, parameter in signature.parameters.items()
                   if name != "self" and parameter.annotation is inspect.Parameter.empty]
        assert not missing, (function.__qualname__, missing)
        assert signature.return_annotation is not inspect.Signature.empty, function.__qualname__
