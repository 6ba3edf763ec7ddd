#!/usr/bin/env bash
# Parses the workflows in .github/workflows, which only a public host's runners execute, and checks
# the shape the host needs before it runs a job: triggers, jobs with a runner and steps, and each
# step either a "uses" or a "run". (actionlint, which knows every key, is not packaged by Debian.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Debian's interpreter, where python3-yaml is installed, before any other python3 on the PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

"$python" - "$root"/.github/workflows/*.yml <<'PY'
import sys
import yaml

problems = []
for path in sys.argv[1:]:
    name = path.rsplit("/", 1)[-1]
    try:
        with open(path, encoding="utf-8") as stream:
            workflow = yaml.safe_load(stream)
    except yaml.YAMLError as error:
        problems.append(f"{name}: not YAML: {error}")
        continue
    if not isinstance(workflow, dict):
        problems.append(f"{name}: not a mapping")
        continue
    # YAML 1.1 reads the key "on" as true.
    if "on" not in workflow and True not in workflow:
        problems.append(f"{name}: no 'on' triggers")
    jobs = workflow.get("jobs")
    if not isinstance(jobs, dict) or not jobs:
        problems.append(f"{name}: no jobs")
        continue
    for job_name, job in jobs.items():
        where = f"{name}: job {job_name}"
        if not isinstance(job, dict) or "runs-on" not in job:
            problems.append(f"{where}: no runs-on")
            continue
        steps = job.get("steps")
        if not isinstance(steps, list) or not steps:
            problems.append(f"{where}: no steps")
            continue
        for number, step in enumerate(steps, 1):
            kinds = [key for key in ("uses", "run") if isinstance(step, dict) and key in step]
            if len(kinds) != 1:
                problems.append(f"{where}: step {number} needs exactly one of 'uses' and 'run'")
            elif kinds == ["run"] and not isinstance(step["run"], str):
                problems.append(f"{where}: step {number}: 'run' is not a text")
for problem in problems:
    print(problem, file=sys.stderr)
if problems:
    sys.exit(1)
print(f"workflows parsed: {', '.join(p.rsplit('/', 1)[-1] for p in sys.argv[1:])}")
PY
