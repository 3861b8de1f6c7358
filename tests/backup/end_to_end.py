#!/usr/bin/env python3
"""Runs the backup, restore, status and export commands through pindle-invoke on a temporary data folder."""
import json
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "commands"))
import invoke_harness  # noqa: E402
from invoke_harness import InvokeHarness, file_layout, request  # noqa: E402

TASK = {
    "id": "t1", "title": "周报", "steps": [{
        "id": "s1", "content": "汇总", "status": "Completed", "created_at": "2025-06-01T08:00:00Z",
        "start_time": "2025-06-30T09:00", "end_time": "2025-06-30T10:00", "description": "",
        "notification_enabled": None}],
    "status": "Completed", "created_at": "2025-06-01T08:00:00Z", "updated_at": "2025-06-01T08:00:00Z",
    "start_time": "2025-06-30T09:00", "end_time": "2025-06-30T18:00", "description": "", "notification_enabled": None,
}
IDEA = {
    "id": "i1", "title": "想法", "content": "# x", "status": "Pending", "tags": ["a"], "attachments": [],
    "created_at": "2025-06-01T08:00:00Z", "updated_at": "2025-06-01T08:00:00Z",
}
STAMP = r"\d{4}-\d\d-\d\d_\d{6}"
LOG_LINE = r"^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[INFO\] "


class BackupCommandsTest(InvokeHarness):
    def setUp(self):
        super().setUp()
        self.backups = os.path.join(self.data, "backups")

    def run_lines(self, *lines):
        out, err, code = self.run_invoke(*lines)
        self.assertEqual(code, 0, err)
        return out

    def seed(self, name, records):
        path = os.path.join(self.data, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(file_layout(records))

    def test_daily_backup_copies_both_lists_once_a_day(self):
        self.seed("tasks.json", [TASK])
        self.seed("ideas.json", [IDEA])
        out = self.run_lines(request("perform_backup_check"), request("perform_backup_check"))
        self.assertEqual(self.answers(out), ["ok null", "ok null"])
        messages = [re.sub(LOG_LINE, "", line) for line in out if re.match(LOG_LINE, line)]
        self.assertEqual(messages[0], "开始执行每日备份检查...")
        self.assertRegex(messages[1], r"^备份创建成功: " + re.escape(self.backups) + "/tasks_" + STAMP + r"\.json$")
        self.assertRegex(messages[2], r"^备份创建成功: .*/ideas_" + STAMP + r"\.json$")
        self.assertEqual(messages[3:], ["每日备份完成，共创建 2 个备份", "开始执行每日备份检查...", "今日已备份，跳过"])

        tracker, ideas, tasks = sorted(os.listdir(self.backups))
        self.assertEqual(tracker, "backup_tracker.json")
        self.assertEqual(self.read(self.backups, ideas), file_layout([IDEA]))
        self.assertEqual(self.read(self.backups, tasks), file_layout([TASK]))
        day = tasks[len("tasks_"):len("tasks_") + 10]  # the UTC day the copy was written
        self.assertEqual(self.read(self.backups, tracker).decode(),
                         '{\n  "tasks_last_backup": "%s",\n  "ideas_last_backup": "%s"\n}' % (day, day))

    def test_status_of_a_missing_data_folder(self):
        out = self.run_lines(request("get_backup_status"), request("get_recovery_status"),
                              request("restore_from_latest_backup", {"dataType": "tasks"}))
        self.assertEqual(out, [
            "ok [false,false,[],[]]",
            'ok {"tasks_missing":true,"ideas_missing":true,"tasks_backup_available":false,'
            '"ideas_backup_available":false}',
            'err "没有找到 tasks 的可用备份"',
        ])
        self.assertFalse(os.path.exists(self.data))

    def test_restore_replaces_file_and_memory(self):
        self.seed("tasks.json", [dict(TASK, id="current", title="现在")])
        self.seed("backups/tasks_2025-06-30_142501.json", [TASK])
        self.seed("backups/tasks_2025-06-29_080000.json", [])
        out = self.run_lines(request("get_backup_status"), request("restore_from_latest_backup", {"dataType": "tasks"}),
                              request("get_tasks"), request("restore_from_latest_backup", {"dataType": "ideas"}),
                              request("restore_from_latest_backup", {}))
        status = json.loads(out[0][3:])
        self.assertEqual(status[:2], [True, False])
        self.assertEqual([b["created_at"] for b in status[2]], ["2025-06-30_142501", "2025-06-29_080000"])
        self.assertEqual(status[2][0], {"filename": "tasks_2025-06-30_142501.json", "file_type": "tasks",
                                        "created_at": "2025-06-30_142501", "size": len(file_layout([TASK]))})
        self.assertEqual(out[1], "ok null")
        self.assertEqual(json.loads(out[2][3:]), [TASK])
        self.assertEqual(self.read(self.data, "tasks.json"), file_layout([TASK]))
        self.assertEqual(out[3], 'err "没有找到 ideas 的可用备份"')
        self.assertEqual(out[4], 'err "invalid args `dataType` for command `restore_from_latest_backup`: '
                                 'command restore_from_latest_backup missing required key dataType"')

    def test_markdown_export_to_a_relative_path(self):
        self.seed("tasks.json", [TASK])
        out = self.run_lines(request("save_tasks_as_markdown", {"path": "all.md"}),
                              request("save_task_as_markdown", {"path": "one.md", "taskId": "t1"}),
                              request("save_task_as_markdown", {"path": "none.md", "taskId": "T1"}),
                              request("save_tasks_as_markdown", {"path": "missing/all.md"}))
        self.assertEqual(out[:3], ["ok null", "ok null", 'err "Task not found"'])
        self.assertRegex(out[3], r'^err ".* \(os error 2\)"$')
        body = "⏰ 2025-06-30T09:00 ~ 2025-06-30T18:00\n\n- [x] 汇总 (2025-06-30T09:00~2025-06-30T10:00 {})\n\n*进度: 1/1*\n\n"
        head = r"---\n导出时间: \d{4}-\d\d-\d\d \d\d:\d\d\n---\n\n"
        self.assertRegex(self.read(self.work, "all.md").decode(),
                         "^" + head + re.escape("# 📋 任务列表\n\n## 周报 " + body.format("✓") + "---\n\n") + "$")
        self.assertRegex(self.read(self.work, "one.md").decode(), "^" + head + re.escape("# 周报 " + body.format("✅")) + "$")
        self.assertFalse(os.path.exists(os.path.join(self.work, "none.md")))


if __name__ == "__main__":
    invoke_harness.INVOKE = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
