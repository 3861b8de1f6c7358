#!/usr/bin/env python3
"""Runs pindle-invoke on a temporary data folder and working directory and compares the files."""
import json
import os
import re
import shutil
import sys
import unittest

import invoke_harness
from invoke_harness import InvokeHarness, file_layout, request

FIXTURES = ""


class InvokeTest(InvokeHarness):
    def fixture(self, name):
        return self.read(FIXTURES, name)

    def test_rewrite_keeps_records_and_drops_unknown_keys(self):
        os.makedirs(self.data)
        shutil.copy(os.path.join(FIXTURES, "tasks_seed.json"), os.path.join(self.data, "tasks.json"))
        out, _, code = self.run_invoke(request("get_tasks"), request("delete_task", {"taskId": "none"}))
        self.assertEqual(code, 0)
        self.assertEqual(self.read(self.data, "tasks.json"), self.fixture("tasks_rewritten.json"))
        listed = json.loads(out[0][3:])
        self.assertEqual(file_layout(listed), self.fixture("tasks_rewritten.json"))
        self.assertEqual(out[1], "ok null")

    def test_task_and_step_flow_writes_what_get_tasks_answers(self):
        os.makedirs(self.data)
        out, _, _ = self.run_invoke(request("create_task", {"title": "任务", "description": "d"}))
        task_id = json.loads(out[0][3:])["id"]
        out, _, code = self.run_invoke(
            request("add_step", {"taskId": task_id, "content": "a"}),
            request("add_step", {"taskId": task_id, "content": "b", "status": "Completed"}),
            request("update_all_steps_status", {"taskId": task_id, "status": "Skipped"}),
            request("get_tasks"))
        self.assertEqual(code, 0)
        answers = self.answers(out)
        self.assertEqual([a[:3] for a in answers], ["ok ", "ok ", "ok ", "ok "])
        tasks = json.loads(answers[3][3:])
        self.assertEqual(tasks[0]["status"], "Completed")
        self.assertEqual([s["status"] for s in tasks[0]["steps"]], ["Skipped", "Skipped"])
        self.assertIn('Found task: "任务", steps count: 2', out)
        self.assertEqual(self.read(self.data, "tasks.json"), file_layout(tasks))

    def test_settings_save_creates_the_folder_and_writes_the_record(self):
        settings = {"active_tab": "ideas", "calendar_weeks": 2, "reminder_before_task": [], "unknown": 1}
        out, _, _ = self.run_invoke(request("save_app_settings", {"settings": settings}),
                                    request("load_app_settings"))
        self.assertEqual(out[0], "ok null")
        self.assertEqual(self.read(self.data, "settings.json"), self.fixture("settings_saved.json"))
        saved = json.loads(self.fixture("settings_saved.json"))
        self.assertEqual(out[1], "ok " + json.dumps(saved, separators=(",", ":"), ensure_ascii=False))

    def test_attachment_bytes_land_in_the_working_directory(self):
        os.makedirs(self.data)
        out, _, _ = self.run_invoke(request("create_idea", {"title": "t", "content": "c"}))
        idea_id = json.loads(out[0][3:])["id"]
        out, _, _ = self.run_invoke(
            request("save_attachment", {"ideaId": idea_id, "fileData": [104, 105, 0, 255], "fileName": "x.TXT"}),
            request("get_ideas"))
        stored = json.loads(out[0][3:])
        self.assertRegex(stored, r"^attachments/" + re.escape(idea_id) + r"_[0-9a-f-]{36}\.TXT$")
        self.assertEqual(self.read(self.work, stored), b"hi\x00\xff")
        ideas = json.loads(out[1][3:])
        self.assertEqual(ideas[0]["attachments"], [stored])
        self.assertEqual(self.read(self.data, "ideas.json"), file_layout(ideas))

    def test_driver_lines_for_unknown_names_bytes_and_exit(self):
        out, err, code = self.run_invoke(
            request("get_tasks "),
            request("delete_task", raw_bytes=True),
            request("show_notification", {"x": 1, "y": 2, "title": "t", "body": "b"}),
            request("exit_app"),
            request("get_app_version"))
        self.assertEqual(out, [
            'err "Command get_tasks  not found"',
            'err "invalid args `taskId` for command `delete_task`: command delete_task expected a value for key '
            'taskId but the IPC call used a bytes payload"',
            "ok null",
            "[Floatball] Exit app requested",
            "ok null",
        ])
        self.assertEqual(err, "[Notification] ERROR: notification window not found!\n")
        self.assertEqual(code, 0)
        self.assertFalse(os.path.exists(self.data), "nothing here creates the data folder")

    def test_deeply_nested_requests_are_answered_and_the_driver_lives_on(self):
        deep = "[" * 50000 + "]" * 50000
        lines = ['{"cmd": "%s", "%s": %s}' % (name, key, deep)
                 for name in ("get_tasks", "create_task", "no_such_command") for key in ("args", "other")]
        out, err, code = self.run_invoke(*lines, request("get_app_version"))
        self.assertEqual(code, 0, err)
        self.assertEqual(len(out), len(lines) + 1)
        for line in out[:-1]:
            self.assertRegex(line, r'^err "pindle-invoke: the request is not JSON that can be read: recursion limit')
        self.assertEqual(out[-1], 'ok "3.1.7"')

    def test_a_path_with_a_nul_byte_touches_no_file(self):
        with open(os.path.join(self.work, "victim.txt"), "w") as victim:
            victim.write("kept")
        out, _, code = self.run_invoke(request("save_tasks_as_markdown", {"path": "victim.txt\u0000.md"}),
                                       request("save_task_as_markdown", {"path": "victim.txt\0.md", "taskId": "t"}))
        self.assertEqual(code, 0)
        self.assertEqual([line[:len('err "invalid args `path`')] for line in out], ['err "invalid args `path`'] * 2)
        self.assertEqual(os.listdir(self.work), ["victim.txt"])
        self.assertEqual(self.read(self.work, "victim.txt"), b"kept")


if __name__ == "__main__":
    invoke_harness.INVOKE, FIXTURES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
