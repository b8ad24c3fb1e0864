"""scripts/mutants in parts: the model of C++ (cpp), the kinds of fault
(kinds), the ledger of equivalents (ledger) and the runner of the suites
(runner)."""
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The folder of what the project shares with its neighbours, the real
# libraries and the DOS boot floppy: as scripts/shared-dir finds it.
SHARED = subprocess.run([os.path.join(ROOT, "scripts", "shared-dir")], stdout=subprocess.PIPE, text=True,
                        check=True).stdout.strip()
